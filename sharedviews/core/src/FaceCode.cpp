/*
 * Turns chat text into text and face pieces, and face indexes into file names and codes.
 * SplitFaces walks the text by whole characters, asks FaceAt at each backslash, and flushes the
 * plain bytes gathered since the last face before adding the new one.
 */
#include "viewcore/FaceCode.h"

#include <cstdio>

#include "platform/Gbk.h"

namespace viewcore {
namespace {

constexpr size_t kCodeLength = 5;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The face index of a whole code at text[pos], or -1.
int FaceAt(std::string_view text, size_t pos)
{
    if (text.size() - pos < kCodeLength) return -1;
    if (text[pos] != '\\' || text[pos + 1] != '=') return -1;
    const char letter = text[pos + 2];
    if (letter < 'a' || letter > 'd') return -1;
    if (!IsDigit(text[pos + 3]) || !IsDigit(text[pos + 4])) return -1;
    // The digits may run past 53: "a60" gives 60, the same face as "b06". "d54" gives 162 + 54 =
    // 216, which is past the table and stays text.
    const int index = (letter - 'a') * kFacesPerSheet + (text[pos + 3] - '0') * 10 + (text[pos + 4] - '0');
    return index < kFaceCount ? index : -1;
}

void AppendText(std::vector<FacePiece>& pieces, std::string_view bytes)
{
    if (bytes.empty()) return;
    // A new piece is begun only at the start or after a face, so text is never split in two.
    if (pieces.empty() || pieces.back().face >= 0) pieces.push_back(FacePiece{});
    pieces.back().text.append(bytes);
}

}  // namespace

std::vector<FacePiece> SplitFaces(std::string_view text)
{
    std::vector<FacePiece> pieces;
    const int length = static_cast<int>(text.size());
    size_t textStart = 0;
    int pos = 0;
    // Codes start only on character boundaries: a backslash may be the second byte of a
    // double-byte character.
    while (pos < length) {
        const int face = text[pos] == '\\' ? FaceAt(text, static_cast<size_t>(pos)) : -1;
        if (face < 0) {
            // textStart stays put here, so a broken code simply joins the surrounding text.
            pos += platform::CharLength(text.data(), length, pos);
            continue;
        }
        AppendText(pieces, text.substr(textStart, static_cast<size_t>(pos) - textStart));
        pieces.push_back(FacePiece{std::string(), face});
        pos += static_cast<int>(kCodeLength);
        textStart = static_cast<size_t>(pos);
    }
    AppendText(pieces, text.substr(textStart));
    return pieces;
}

std::string FaceFileName(int index)
{
    char name[32];
    // The number is not padded, unlike in a code: index 61 is "b7.gif", while its code ends in
    // "b07".
    std::snprintf(name, sizeof name, "%c%d.gif", 'a' + index / kFacesPerSheet, index % kFacesPerSheet);
    return name;
}

std::string FaceCode(int sheet, int cell)
{
    char code[16];
    std::snprintf(code, sizeof code, "\\=%c%02d", 'a' + sheet, cell);
    return code;
}

}  // namespace viewcore
