/*
 * Builds page addresses by joining the given site with fixed paths and ids, a null argument
 * counting as empty text.
 */
#include "LoginAddresses.h"

#include <cstdio>

namespace {

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

CString EscapeQueryValue(const char* text)
{
    CString escaped;
    for (const char* p = text ? text : ""; *p; ++p) {
        // Unsigned, so that a byte above 0x7F is not sign-extended in the hex output: 0xE5 becomes
        // %E5.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (IsUnreserved(c)) {
            escaped += static_cast<char>(c);
        } else {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            escaped += code;
        }
    }
    return escaped;
}

CString QQLoginAddress(const char* oauthSite, const char* appId, const char* site)
{
    // The return address is itself a query value, so it is escaped as a whole below and its ':'
    // and '/' become %3A and %2F.
    const CString back = CString(site ? site : "") + "/act/qq.back.php";
    return CString(oauthSite ? oauthSite : "") + "/oauth/show?which=ConfirmPage&display=pc&client_id=" +
           EscapeQueryValue(appId) + "&response_type=token&scope=all&redirect_uri=" + EscapeQueryValue(back);
}

CString ServiceChatAddress(const char* site, const char* chatId)
{
    return CString(site ? site : "") + "/webc.htm?new=0&sid=" + (chatId ? chatId : "") + "&o=" + (site ? site : "") +
           "&q=7";
}
