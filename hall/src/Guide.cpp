/*
 * Holds the guide's fixed layout in two tables and builds the address of the area report. The
 * dialog looks tips up by page number as it makes its pages; on a click it finds the district by
 * its button's name and hands that district's area to AreaReportPath. The pointers given out lead
 * into the constant tables, so they stay valid and must not be freed.
 */
#include "Guide.h"

#include <cstring>

namespace {

// Entries stand in page order because GuideTip takes entry page - 1: page 1 reads kTips[0].
const TGuideTip kTips[GUIDE_TIP_PAGES] = {
    {"Tip1Know", {185, 580}, 10090, {54, 506}},
    {"Tip2Know", {810, 234}, 10091, {740, 190}},
    {"Tip3Know", {465, 184}, 10092, {410, 140}},
    {"Tip4Know", {135, 224}, 10093, {45, 160}},
};

// Two rows of four; the first row's districts carry the numbers 1 to 4, the second row's 0.
const TGuideDistrict kDistricts[GUIDE_DISTRICTS] = {
    {"Tip5DistrictHuabei", "Huabei", 1, {380, 350}, 10095},
    {"Tip5DistrictHuadong", "Huadong", 2, {475, 350}, 10096},
    {"Tip5DistrictHuanan", "Huanan", 3, {570, 350}, 10097},
    {"Tip5DistrictHuazhong", "Huazhong", 4, {665, 350}, 10098},
    {"Tip5DistrictXibei", "Xibei", 0, {380, 390}, 10099},
    {"Tip5DistrictXinan", "Xinan", 0, {475, 390}, 10100},
    {"Tip5DistrictDongbei", "Dongbei", 0, {570, 390}, 10101},
    {"Tip5DistrictGangaotai", "Gangaotai", 0, {665, 390}, 10102},
};

bool Unreserved(unsigned char c)
{
    // Tested by ASCII ranges, so the locale cannot change what is escaped.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

const TGuideTip* GuideTip(int page) { return page >= 1 && page <= GUIDE_TIP_PAGES ? &kTips[page - 1] : nullptr; }

const TGuideDistrict* GuideDistrict(int index)
{
    return index >= 0 && index < GUIDE_DISTRICTS ? &kDistricts[index] : nullptr;
}

const TGuideDistrict* FindGuideDistrict(const char* button)
{
    if (!button) return nullptr;
    for (const TGuideDistrict& district : kDistricts)
        if (std::strcmp(district.button, button) == 0) return &district;
    return nullptr;
}

POINT GuideDistrictPictureAt() { return POINT{570, 450}; }

POINT GuideSkipAt() { return POINT{10, 690}; }

std::string AreaReportPath(unsigned uid, const char* area)
{
    std::string path = "/act/getUserAreaApi.php?uid=" + std::to_string(uid);
    if (!area || !*area) return path;
    static const char kHex[] = "0123456789ABCDEF";
    path += "&area=";
    for (const char* p = area; *p; ++p) {
        // Unsigned, so bytes above 127 index kHex correctly: 0xE4 gives 14 and 4, written "%E4".
        const auto c = static_cast<unsigned char>(*p);
        if (Unreserved(c)) {
            path += static_cast<char>(c);
        } else {
            path += '%';
            path += kHex[c >> 4];
            path += kHex[c & 15];
        }
    }
    return path;
}
