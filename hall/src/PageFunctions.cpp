/*
 * Maps the names a page calls to dispatch ids, decides whether that page may use an id, and reads
 * the arguments and addresses that come with the call. A name goes through FindPageFunction once;
 * the id it yields is then what the permission, argument and result checks take. The functions
 * keep no state beyond the constant name table, so they can be called in any order and from any
 * thread.
 */
#include "PageFunctions.h"

#include <cctype>
#include <climits>
#include <cstring>

#include "platform/Gbk.h"

namespace {

// The order must match HallPageFunction, since an id is the index here plus one. The array has
// PF_COUNT slots: an id added to the enum without a name leaves a null pointer, which
// FindPageFunction would pass to strcmp.
const char* const kNames[PF_COUNT] = {
    "OnEnterRoomAndSitDown", "OnShowPlayerCenter", "OnUpdataFace", "OnUpdataMoney",
    "OnUpdateObject",        "getTicket",          "OnClickOK",    "OnClickCharge",
    "OnGetData",             "onCloseLeaveDlg",    "OnSignKockOutGame", "OnShowURLByOstrz",
};

// Ids start at 1, so bit 0 stays unused and PF_NONE matches no list. The shift is defined only for
// ids from 0 to 31, so the range check has to come before it.
constexpr unsigned Bit(int id) { return 1u << id; }

// What each page calls. The hall's pages enter rooms, open the player centre and pages in the
// main pane, and ask for the ticket; the player centre also moves money, faces and attributes
// and closes its message boxes; the exit page only closes its dialog.
unsigned AllowList(HallPage page)
{
    switch (page) {
    case HallPage::Main:
        return Bit(PF_ENTER_ROOM_AND_SIT_DOWN) | Bit(PF_SHOW_PLAYER_CENTER) | Bit(PF_UPDATE_FACE) |
               Bit(PF_UPDATE_MONEY) | Bit(PF_UPDATE_OBJECT) | Bit(PF_GET_TICKET) | Bit(PF_CLICK_OK) |
               Bit(PF_CLICK_CHARGE) | Bit(PF_SIGN_KNOCKOUT_GAME) | Bit(PF_SHOW_URL);
    case HallPage::Right:
        return Bit(PF_ENTER_ROOM_AND_SIT_DOWN) | Bit(PF_SHOW_PLAYER_CENTER) | Bit(PF_GET_TICKET) | Bit(PF_SHOW_URL);
    case HallPage::Detail:
        return Bit(PF_ENTER_ROOM_AND_SIT_DOWN) | Bit(PF_SHOW_PLAYER_CENTER) | Bit(PF_GET_TICKET) |
               Bit(PF_SIGN_KNOCKOUT_GAME) | Bit(PF_SHOW_URL);
    case HallPage::Exit:
        return Bit(PF_CLOSE_LEAVE_DLG) | Bit(PF_GET_DATA);
    case HallPage::PlayerCenter:
        return Bit(PF_UPDATE_FACE) | Bit(PF_UPDATE_MONEY) | Bit(PF_UPDATE_OBJECT) | Bit(PF_GET_TICKET) |
               Bit(PF_CLICK_OK) | Bit(PF_CLICK_CHARGE) | Bit(PF_GET_DATA) | Bit(PF_CLOSE_LEAVE_DLG);
    }
    // A page value outside the enum gets an empty list and so may call nothing.
    return 0;
}

bool StartsWithNoCase(const char* text, const char* prefix)
{
    // Only the text is lowered, so the prefix must be given in lower case. A text shorter than the
    // prefix ends the loop at its terminator, which matches no prefix character.
    for (; *prefix; ++text, ++prefix)
        if (std::tolower(static_cast<unsigned char>(*text)) != *prefix) return false;
    return true;
}

}  // namespace

HallPageFunction FindPageFunction(const char* name)
{
    if (!name) return PF_NONE;
    for (int i = 0; i < PF_COUNT; ++i)
        if (std::strcmp(kNames[i], name) == 0) return static_cast<HallPageFunction>(i + 1);
    return PF_NONE;
}

const char* PageFunctionName(int id) { return id >= 1 && id <= PF_COUNT ? kNames[id - 1] : nullptr; }

bool IsPageFunctionAllowed(HallPage page, int id)
{
    // The range test stands first so that Bit never shifts by a negative or too large id.
    return id >= 1 && id <= PF_COUNT && (AllowList(page) & Bit(id)) != 0;
}

bool PageFunctionTakesArgument(int id)
{
    return id == PF_ENTER_ROOM_AND_SIT_DOWN || id == PF_SHOW_PLAYER_CENTER || id == PF_UPDATE_FACE ||
           id == PF_UPDATE_MONEY || id == PF_UPDATE_OBJECT || id == PF_SIGN_KNOCKOUT_GAME || id == PF_SHOW_URL;
}

bool PageFunctionHasResult(int id) { return id == PF_GET_TICKET || id == PF_GET_DATA; }

int ReadDecimal(const char* text)
{
    if (!text) return 0;
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        value = value * 10 + (*text - '0');
        // Held at INT_MAX + 1, not INT_MAX, so that "-2147483648" keeps its exact value. The cap
        // also keeps the next multiplication by ten within long long, however many digits follow.
        // "99999999999" stays at 2147483648 here and is brought down to 2147483647 after the sign
        // is applied.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

void SplitTwoValues(const char* text, std::string& first, std::string& second)
{
    const std::string whole = text ? text : "";
    // The bar of a double-byte character (億 is 83 7C) separates nothing.
    const int found = platform::FindAscii(whole.data(), static_cast<int>(whole.size()), '|');
    const size_t bar = found < 0 ? std::string::npos : static_cast<size_t>(found);
    // "500" gives an empty first and "500" as second. Only the first bar splits: "12|500|7" gives
    // "12" and "500|7".
    if (bar == std::string::npos) {
        first.clear();
        second = whole;
        return;
    }
    first = whole.substr(0, bar);
    second = whole.substr(bar + 1);
}

std::string SiteOrigin(const char* address)
{
    if (!address) return std::string();
    std::string scheme;
    if (StartsWithNoCase(address, "http://"))
        scheme = "http";
    else if (StartsWithNoCase(address, "https://"))
        scheme = "https";
    else
        return std::string();
    // The 3 skips "://", so the host of an http address starts at offset 7 and that of an https
    // address at 8.
    const char* host = address + scheme.size() + 3;
    // The host ends at a path, query or fragment, or at the end of the text when there is none of
    // them.
    const size_t hostLength = std::strcspn(host, "/?#");
    std::string authority(host, hostLength);
    // Credentials before the host ("user@host") would let a foreign host pass for the site.
    if (authority.empty() || authority.find('@') != std::string::npos) return std::string();
    for (char& c : authority) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (authority.find(':') == std::string::npos) authority += scheme == "http" ? ":80" : ":443";
    return scheme + "://" + authority;
}

bool IsWebAddress(const char* address) { return !SiteOrigin(address).empty(); }

std::string FormatSiteAddress(const char* format, const char* ticket)
{
    std::string out;
    bool used = false;
    for (const char* p = format ? format : ""; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        ++p;
        // A lone percent sign at the end leaves p on the terminator; the last branch then returns
        // before the loop could step past it.
        if (*p == '%') {
            out += '%';
        } else if (*p == 's' && !used) {
            // The ticket goes in as it is, and percent signs inside it are not read as
            // conversions. With ticket "X1", "a%%b?t=%s" becomes "a%b?t=X1".
            out += ticket ? ticket : "";
            used = true;
        } else {
            return std::string();
        }
    }
    return out;
}
