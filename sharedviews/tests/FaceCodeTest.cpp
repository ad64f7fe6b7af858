// Face codes in chat texts.
#include <gtest/gtest.h>

#include "testsupport/DelimiterCharacters.h"
#include "viewcore/FaceCode.h"

namespace {

using viewcore::FaceCode;
using viewcore::FaceFileName;
using viewcore::FacePiece;
using viewcore::SplitFaces;

// Pieces written as "text" or "#index".
std::vector<std::string> Describe(const std::vector<FacePiece>& pieces)
{
    std::vector<std::string> out;
    // A negative face marks a text piece. A text that itself began with "#" would look like a face
    // here, so the table's texts avoid it.
    for (const FacePiece& p : pieces) out.push_back(p.face >= 0 ? "#" + std::to_string(p.face) : p.text);
    return out;
}

// One input and the pieces it must split into, in the form Describe writes.
struct SplitCase {
    const char* label;
    std::string input;
    std::vector<std::string> pieces;
};

TEST(FaceCodeTest, SplitsTextAndFaces)
{
    // A code is a backslash, "=", a letter from a to d and two digits. The index is 54 times the
    // sheet plus the number, so b03 is 54 + 3 = 57 and d53 is 162 + 53 = 215, the last face. d99
    // would be 261, so it stays in the text around it.
    const SplitCase cases[] = {
        {"text then a face", "hello\\=a05", {"hello", "#5"}},
        {"sheet b", "\\=b03", {"#57"}},
        {"a number past the sheet continues into the next letter", "\\=a60", {"#60"}},
        {"two faces and text between", "x\\=a00y\\=d53z", {"x", "#0", "y", "#215", "z"}},
        {"letter e is text", "\\=e01", {"\\=e01"}},
        {"upper-case letter is text", "\\=A01", {"\\=A01"}},
        {"code cut off at the end is text", "ab\\=a0", {"ab\\=a0"}},
        {"non-digits are text", "\\=a-1 \\=a+5 \\=a 7", {"\\=a-1 \\=a+5 \\=a 7"}},
        {"past the table is text, later faces still count", "\\=d99 \\=a01", {"\\=d99 ", "#1"}},
        {"last face of the table", "\\=d53", {"#215"}},
        {"backslash as a second byte starts no code", "\x95\\=a01", {"\x95\\=a01"}},
        {"a lead byte before a real code", "\xD6\xD0\\=a01", {"\xD6\xD0", "#1"}},
        {"empty text", "", {}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Describe(SplitFaces(c.input)), c.pieces);
    }
}

TEST(FaceCodeTest, NoCodeStartsOnASecondByte)
{
    for (const testsupport::TDelimiterText& t : testsupport::DelimiterTexts()) {
        if (t.aloneAt >= 0) continue;  // a backslash of its own would start a code here
        SCOPED_TRACE(t.label);
        // 誠 and its kind end in 0x5C: what follows them is text, unless a backslash of its own.
        EXPECT_EQ(Describe(SplitFaces(t.gbk + "=a01")), std::vector<std::string>({t.gbk + "=a01"}));
        // The double-byte character is complete before the added backslash, so that one does start
        // a code and the text ends in front of it.
        EXPECT_EQ(Describe(SplitFaces(t.gbk + "\\=a01")), std::vector<std::string>({t.gbk, "#1"}));
    }
}

TEST(FaceCodeTest, FileNamesAndCodes)
{
    EXPECT_EQ(FaceFileName(5), "a5.gif");
    EXPECT_EQ(FaceFileName(57), "b3.gif");
    // The name is built from the index alone: 60 = 54 + 6 gives sheet b, number 6, although "a60"
    // reads as the same face. File numbers have no leading zero, while codes are padded to two
    // digits.
    EXPECT_EQ(FaceFileName(60), "b6.gif");
    EXPECT_EQ(FaceFileName(215), "d53.gif");
    EXPECT_EQ(FaceCode(1, 7), "\\=b07");
    EXPECT_EQ(FaceCode(0, 53), "\\=a53");
    // What the picker writes reads back as the same face.
    for (int sheet = 0; sheet < 3; ++sheet)
        for (int cell = 0; cell < viewcore::kFacesPerSheet; ++cell) {
            // Cell numbers stay below 54, so two digits hold them and the code never spills into
            // the next sheet.
            const auto pieces = SplitFaces(FaceCode(sheet, cell));
            // Must stop the test on a mismatch, because the next line reads the first piece.
            ASSERT_EQ(pieces.size(), 1u);
            EXPECT_EQ(pieces[0].face, sheet * viewcore::kFacesPerSheet + cell);
        }
}

}  // namespace
