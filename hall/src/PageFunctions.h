// The functions the hall's web pages call as methods of window.external: their names and
// dispatch ids, which page may call which, how their arguments read, and the addresses a page
// may open or be trusted from.
//   HallPageFunction, HallPage, FindPageFunction, IsPageFunctionAllowed, ReadDecimal,
//   SplitTwoValues, IsWebAddress, SiteOrigin, FormatSiteAddress
#pragma once

#include <string>

// Dispatch ids, by position in the table (1 to 12).
enum HallPageFunction : int {
    PF_NONE = 0,
    PF_ENTER_ROOM_AND_SIT_DOWN = 1,  // "OnEnterRoomAndSitDown"
    PF_SHOW_PLAYER_CENTER,           // "OnShowPlayerCenter"
    PF_UPDATE_FACE,                  // "OnUpdataFace"
    PF_UPDATE_MONEY,                 // "OnUpdataMoney"
    PF_UPDATE_OBJECT,                // "OnUpdateObject"
    PF_GET_TICKET,                   // "getTicket"
    PF_CLICK_OK,                     // "OnClickOK"
    PF_CLICK_CHARGE,                 // "OnClickCharge"
    PF_GET_DATA,                     // "OnGetData"
    PF_CLOSE_LEAVE_DLG,              // "onCloseLeaveDlg"
    PF_SIGN_KNOCKOUT_GAME,           // "OnSignKockOutGame"
    PF_SHOW_URL,                     // "OnShowURLByOstrz"
    PF_COUNT = PF_SHOW_URL
};

// The pages the hall shows; each may call only the functions it needs.
enum class HallPage {
    Main,          // the hall's main page (and the pages it opens in the main pane)
    Right,         // the right column
    Detail,        // a game's or a match's detail page
    Exit,          // the exit dialog's local page
    PlayerCenter,  // the player-centre dialog
};

// The dispatch id of a page-visible name (exact), PF_NONE for any other name.
HallPageFunction FindPageFunction(const char* name);
// The page-visible name of an id, null for an id out of range.
const char* PageFunctionName(int id);
bool IsPageFunctionAllowed(HallPage page, int id);
// Whether the function takes its one text argument, and whether it answers with a text.
bool PageFunctionTakesArgument(int id);
bool PageFunctionHasResult(int id);

// A decimal argument as the C library's atoi reads it (leading white space and a sign, digits
// up to the first other character, 0 without digits), held within the range of int.
int ReadDecimal(const char* text);
// "a|b" into a and b at the first bar that is a character of its own (a double-byte character
// may end in 0x7C); without one the first is empty and the second the whole text.
void SplitTwoValues(const char* text, std::string& first, std::string& second);

// True for an http:// or https:// address (letters of the scheme in any case) with a host.
bool IsWebAddress(const char* address);
// "scheme://host:port" of an http(s) address, in lower case, with the scheme's default port
// written out; empty for any other text.
std::string SiteOrigin(const char* address);
// The site address with its one %s replaced by the ticket (%% gives a percent sign). Empty when
// the format holds any other conversion or a second %s.
std::string FormatSiteAddress(const char* format, const char* ticket);
