// The first-run guide's pages, its districts with their numbers, and the area report's address.
#include <gtest/gtest.h>

#include <string>

#include "Guide.h"

namespace {

TEST(Guide, TipsOnPagesOneToFour)
{
    const struct {
        const char* button;
        POINT buttonAt;
        UINT picture;
        POINT pictureAt;
    } rows[] = {
        {"Tip1Know", {185, 580}, 10090, {54, 506}},
        {"Tip2Know", {810, 234}, 10091, {740, 190}},
        {"Tip3Know", {465, 184}, 10092, {410, 140}},
        {"Tip4Know", {135, 224}, 10093, {45, 160}},
    };
    // Pages count from 1 but the table from 0, hence page - 1 below.
    for (int page = 1; page <= 4; ++page) {
        const TGuideTip* tip = GuideTip(page);
        ASSERT_NE(nullptr, tip);
        const auto& row = rows[page - 1];
        EXPECT_STREQ(row.button, tip->button);
        EXPECT_EQ(row.buttonAt.x, tip->buttonAt.x);
        EXPECT_EQ(row.buttonAt.y, tip->buttonAt.y);
        EXPECT_EQ(row.picture, tip->picture);
        EXPECT_EQ(row.pictureAt.x, tip->pictureAt.x);
        EXPECT_EQ(row.pictureAt.y, tip->pictureAt.y);
    }
    // Page numbers just outside 1 to 4 give null, so a caller must check the pointer before
    // reading a tip.
    EXPECT_EQ(nullptr, GuideTip(0));
    EXPECT_EQ(nullptr, GuideTip(5));
}

// The first row's districts hand 1 to 4 to the server tree, the second row's 0.
TEST(Guide, DistrictsNumbersAndPlaces)
{
    const int numbers[GUIDE_DISTRICTS] = {1, 2, 3, 4, 0, 0, 0, 0};
    const int columns[4] = {380, 475, 570, 665};
    // The districts fill two rows of four: i % 4 picks the column and i < 4 the row, so index 5
    // stands at 475, 390.
    for (int i = 0; i < GUIDE_DISTRICTS; ++i) {
        const TGuideDistrict* district = GuideDistrict(i);
        ASSERT_NE(nullptr, district);
        SCOPED_TRACE(district->button);
        EXPECT_EQ(numbers[i], district->number);
        EXPECT_EQ(std::string("Tip5District") + district->area, district->button);
        EXPECT_EQ(columns[i % 4], district->at.x);
        EXPECT_EQ(i < 4 ? 350 : 390, district->at.y);
        EXPECT_EQ(10095u + i, district->image);
        // Compares pointers: looking up a button's name must lead back to the very entry the index
        // gave, not to a copy.
        EXPECT_EQ(district, FindGuideDistrict(district->button));
        // An area of letters only goes into the report address unchanged, as Huanan does in the
        // next test.
        for (const char* c = district->area; *c; ++c)
            EXPECT_TRUE((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z')) << district->area;
    }
    EXPECT_EQ(nullptr, GuideDistrict(-1));
    EXPECT_EQ(nullptr, GuideDistrict(8));
    // The lookup needs the whole name in its exact case: the bare prefix, a lower-case area, an
    // area without the prefix and the guide's other buttons all find nothing.
    for (const char* other : {"Tip5District", "Tip5Districthuabei", "Huabei", "Tip1Know", "skipImage", ""})
        EXPECT_EQ(nullptr, FindGuideDistrict(other)) << other;
    EXPECT_EQ(nullptr, FindGuideDistrict(nullptr));
    EXPECT_EQ(570, GuideDistrictPictureAt().x);
    EXPECT_EQ(450, GuideDistrictPictureAt().y);
    EXPECT_EQ(10, GuideSkipAt().x);
    EXPECT_EQ(690, GuideSkipAt().y);
}

// A null or empty area leaves the area field out altogether. Otherwise letters, digits and - _ . ~
// stay as they are and other bytes become % with two upper-case hex digits, so & turns into %26.
// Bytes above 0x7F are escaped one by one, which must hold even where char is signed: 0xBB gives
// %BB.
TEST(Guide, AreaReportAddressEscapesTheArea)
{
    const struct {
        // Unsigned, so the largest 32-bit id must be written as 4294967295 and not as -1.
        unsigned uid;
        const char* area;
        const char* path;
    } rows[] = {
        {10001, nullptr, "/act/getUserAreaApi.php?uid=10001"},
        {10001, "", "/act/getUserAreaApi.php?uid=10001"},
        {10001, "Huanan", "/act/getUserAreaApi.php?uid=10001&area=Huanan"},
        {4294967295u, "Xi-nan_2.~", "/act/getUserAreaApi.php?uid=4294967295&area=Xi-nan_2.~"},
        // No area text adds a field, ends the query or changes the path.
        {7, "a b&uid=1#x/?%", "/act/getUserAreaApi.php?uid=7&area=a%20b%26uid%3D1%23x%2F%3F%25"},
        {7, "\xbb\xaa\xc4\xcf\r\n", "/act/getUserAreaApi.php?uid=7&area=%BB%AA%C4%CF%0D%0A"},
    };
    for (const auto& row : rows) EXPECT_EQ(row.path, AreaReportPath(row.uid, row.area)) << row.path;
}

}  // namespace
