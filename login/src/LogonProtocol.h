// The logon link's two records and the rules read from them: the 86-byte request (command 1),
// the 28-byte reply (command 0x80000001), the client version word, the token text and what
// each result leads to. The attribute packet the link also brings (command 5) is the host
// link's (hostlink/PlayerValues.h).
//   tagLogonRequest, tagLogonReply, TLogonStep
#pragma once

#include <cstddef>

#include "platform/Types.h"

constexpr DWORD CMD_LOGON_REQUEST = 1;
constexpr DWORD CMD_LOGON_REPLY = 0x80000001;

// Logon modes of the dialog (m_nLogonMode) and the mode byte each sends.
constexpr int LOGON_MODE_DIALOG = 0;
constexpr int LOGON_MODE_WEB = 1;
constexpr BYTE LOGON_WIRE_DIALOG = 0;
constexpr BYTE LOGON_WIRE_WEB = 4;

// Results below this are a logon accepted in some form; 99 asks for the mobile check.
constexpr DWORD LOGON_RESULT_REFUSED = 100;
constexpr DWORD LOGON_RESULT_MOBILE_CHECK = 99;

#pragma pack(push, 1)
struct tagLogonRequest {
    BYTE cbMode;          // LOGON_WIRE_DIALOG or LOGON_WIRE_WEB
    BYTE cbLockMachine;   // 1: "锁定本机" checked
    char szAccount[32];   // NUL-padded
    char szPassword[32];  // NUL-padded
    BYTE cbAdapters[16];  // up to two 8-byte adapter address fields, zero-filled
    DWORD dwVersion;      // MakeClientVersion of the library's product version
};
struct tagLogonReply {
    DWORD dwResult;
    DWORD dwUserID;
    char szToken[20];  // 16 hexadecimal digits of the 64-bit token
};
#pragma pack(pop)
static_assert(sizeof(tagLogonRequest) == 86, "the logon request is 86 bytes");
static_assert(offsetof(tagLogonRequest, szAccount) == 2 && offsetof(tagLogonRequest, szPassword) == 34 &&
                  offsetof(tagLogonRequest, cbAdapters) == 66 && offsetof(tagLogonRequest, dwVersion) == 82,
              "request offsets");
static_assert(sizeof(tagLogonReply) == 28, "the logon reply is 28 bytes");

// (major & 0xFF) << 24 | (minor & 0xFF) << 16 | (build & 0xFFFF) from the product version words
// (ms = major << 16 | minor, ls = build << 16 | revision); the revision is not sent.
DWORD MakeClientVersion(DWORD productVersionMS, DWORD productVersionLS);

// Copies text into a fixed field of size bytes: at most size - 1 bytes, never half of a
// double-byte character, the rest NUL. Null text gives an all-NUL field.
void CopyTextField(char* field, size_t size, const char* text);

// The request with every field set; mode is the dialog's logon mode (0 or 1).
void BuildLogonRequest(tagLogonRequest& request, int logonMode, bool lockMachine, const char* account,
                       const char* password, const BYTE adapters[16], DWORD version);

// The token field: its text up to the first NUL within the 20 bytes must be exactly 16
// hexadecimal digits; anything else (fewer or more digits, a sign, spaces, no NUL before the
// text runs past 16) is refused.
bool ParseLogonToken(const char (&token)[20], ULONGLONG& value);

// Whether a reply's result fills the player object (and is accepted in some form).
inline bool IsAcceptedResult(DWORD result) { return result < LOGON_RESULT_REFUSED; }

// What the dialog does when an event of the logon attempt completes (kind, result) and
// whether Diction.xml holds a text for that result (Sys group for a connect, Logon group for a
// reply).
struct TLogonStep {
    enum Show { ShowNothing, ShowText, ShowConnectFailure, ShowApology } show = ShowNothing;
    enum Next { Cancel, Succeed, MobileCheck, Nothing } next = Nothing;
    bool removePlayer = false;  // an accepted result that ends in a cancel takes the player out again
};
TLogonStep DecideLogonStep(WORD kind, DWORD result, bool hasText);
