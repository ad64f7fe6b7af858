// Face codes in chat texts: a backslash, "=", a sheet letter "a" to "d" and two decimal
// digits, standing for a face image. Platform-free; texts are GBK.
//   kFacesPerSheet, kFaceCount, FacePiece, SplitFaces, FaceFileName, FaceCode
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace viewcore {

// Faces on one sheet of the picker; a number past it continues into the next letter's files.
constexpr int kFacesPerSheet = 54;
// Letters "a" to "d" of 54 faces each: indexes 0 to 215 have a file; a code past them is text.
constexpr int kFaceCount = 4 * kFacesPerSheet;

// A piece of a text: plain bytes, or one face (text empty).
struct FacePiece {
    std::string text;
    int face = -1;  // index 0 to kFaceCount - 1 for a face, -1 for text
};

// Cuts a text into text and face pieces, in order. Only a whole code counts: its two digits
// decimal and its index inside the table; anything else stays text. Adjacent text is joined.
std::vector<FacePiece> SplitFaces(std::string_view text);

// The file name of a face index: letter "a" + index / 54, then index % 54, then ".gif".
std::string FaceFileName(int index);

// The code the picker inserts for sheet (0 to 2) and cell (0 to 53): "\=" letter, two digits.
std::string FaceCode(int sheet, int cell);

}  // namespace viewcore
