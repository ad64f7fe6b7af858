// Which part names may become a path under the Show folder.
#include <gtest/gtest.h>

#include <string>

#include "avatarshow/PartName.h"

namespace {

struct NameCase {
    const char* label;
    std::wstring name;
    bool accepted;
};

TEST(PartName, OnlyBarePngFileNames)
{
    // The rows with a forbidden character or a double dot still end in ".png", so they pass the
    // suffix check and it is the character scan that must refuse them.
    const NameCase cases[] = {
        {"default part", L"female_model.png", true},
        {"upper-case suffix", L"HAT.PNG", true},
        {"blank and CJK", L"\x5E3D\x5B50 1.png", true},
        {"one dot inside", L"a.b.png", true},
        {"suffix alone", L".png", false},
        {"other suffix", L"model.bmp", false},
        {"suffix not at the end", L"model.png.exe", false},
        {"suffix without dot", L"modelpng", false},
        {"empty", L"", false},
        {"parent folder", L"..\\outside.png", false},
        {"dot dot inside", L"a..png", false},
        {"backslash", L"sub\\a.png", false},
        {"slash", L"sub/a.png", false},
        {"drive", L"C:a.png", false},
        {"stream", L"a.png:evil.png", false},
        {"control character", L"a\tb.png", false},
        {"absolute path", L"C:\\windows\\a.png", false},
        {"UNC path", L"\\\\host\\share\\a.png", false},
    };
    // EXPECT_EQ carries on after a failure, so one run reports every wrong row, each by its label.
    for (const NameCase& row : cases)
        EXPECT_EQ(row.accepted, avatarshow::IsBarePngName(row.name.c_str())) << row.label;
    // Null has no row in the table, because a std::wstring cannot be made from a null pointer.
    EXPECT_FALSE(avatarshow::IsBarePngName(nullptr));
}

}  // namespace
