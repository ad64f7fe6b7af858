// The first-run guide's platform-free parts: its pages, the districts a player picks from, and
// the address of the area report.
//   TGuideTip, TGuideDistrict, GuideTip, GuideDistrict, FindGuideDistrict, AreaReportPath
#pragma once

#include <string>

#include "platform/Geometry.h"
#include "platform/Types.h"

// Pages 1 to 4 hold a tip: a picture and a button to go on; page 5 the district buttons.
constexpr int GUIDE_TIP_PAGES = 4;
constexpr int GUIDE_PAGES = 5;
constexpr int GUIDE_DISTRICTS = 8;

constexpr int GUIDE_TIP_BUTTON_WIDTH = 84;
constexpr int GUIDE_TIP_BUTTON_HEIGHT = 28;
constexpr int GUIDE_DISTRICT_WIDTH = 90;
constexpr int GUIDE_DISTRICT_HEIGHT = 30;
constexpr UINT GUIDE_TIP_BUTTON_IMAGE = 10089;
constexpr UINT GUIDE_VEIL_IMAGE = 10088;
constexpr UINT GUIDE_DISTRICT_PICTURE = 10094;
constexpr UINT GUIDE_SKIP_IMAGE = 10103;

struct TGuideTip {
    const char* button;  // the control's name, "Tip<n>Know"
    POINT buttonAt;
    UINT picture;
    POINT pictureAt;
};

// One district: its button's name ("Tip5District" and the name), the area text reported, the
// number handed to the server tree (1 to 4 for the first row, 0 for the second), the button's
// place and image.
struct TGuideDistrict {
    const char* button;
    const char* area;
    int number;
    POINT at;
    UINT image;
};

// Page n's tip (1 to 4); null for other pages.
const TGuideTip* GuideTip(int page);
// District i (0 to 7); null out of range.
const TGuideDistrict* GuideDistrict(int index);
// The district whose button has that name; null for any other name.
const TGuideDistrict* FindGuideDistrict(const char* button);
// The district picture's place on page 5.
POINT GuideDistrictPictureAt();
// The skip image's place, on every page.
POINT GuideSkipAt();

// The area report's path and query: "/act/getUserAreaApi.php?uid=<uid>" and, when the area is
// not empty, "&area=" with the area escaped for a query (every byte but letters, digits and
// "-._~" as %XX), so no area text can add a field or end the query.
std::string AreaReportPath(unsigned uid, const char* area);
