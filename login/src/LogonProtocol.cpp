/*
 * Fills the logon request, reads the token of the reply and decides what follows each event. The
 * functions keep no state between calls and touch neither window nor socket; results come back as
 * return values or through reference parameters.
 */
#include "LogonProtocol.h"

#include <cstring>

#include "platform/Gbk.h"

DWORD MakeClientVersion(DWORD productVersionMS, DWORD productVersionLS)
{
    DWORD major = (productVersionMS >> 16) & 0xFF;
    DWORD minor = productVersionMS & 0xFF;
    DWORD build = (productVersionLS >> 16) & 0xFFFF;
    return (major << 24) | (minor << 16) | build;
}

void CopyTextField(char* field, size_t size, const char* text)
{
    std::memset(field, 0, size);
    if (!text || size == 0) return;
    size_t length = std::strlen(text);
    // For a 32-byte field and 40 bytes of text the cut is at 31 or, if that would split a
    // double-byte character, at 30. The memset has already supplied the closing NUL.
    if (length > size - 1)
        length = static_cast<size_t>(platform::SafeCut(text, static_cast<int>(length), static_cast<int>(size - 1)));
    std::memcpy(field, text, length);
}

void BuildLogonRequest(tagLogonRequest& request, int logonMode, bool lockMachine, const char* account,
                       const char* password, const BYTE adapters[16], DWORD version)
{
    std::memset(&request, 0, sizeof request);
    request.cbMode = logonMode == LOGON_MODE_WEB ? LOGON_WIRE_WEB : LOGON_WIRE_DIALOG;
    request.cbLockMachine = lockMachine ? 1 : 0;
    CopyTextField(request.szAccount, sizeof request.szAccount, account);
    CopyTextField(request.szPassword, sizeof request.szPassword, password);
    if (adapters) std::memcpy(request.cbAdapters, adapters, sizeof request.cbAdapters);
    request.dwVersion = version;
}

bool ParseLogonToken(const char (&token)[20], ULONGLONG& value)
{
    char text[21];
    std::memcpy(text, token, 20);
    text[20] = '\0';
    if (std::strlen(text) != 16) return false;
    ULONGLONG parsed = 0;
    for (int i = 0; i < 16; ++i) {
        char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        // Sixteen digits of four bits fill the 64-bit value exactly, so nothing is shifted out.
        parsed = (parsed << 4) | static_cast<ULONGLONG>(digit);
    }
    value = parsed;
    return true;
}

TLogonStep DecideLogonStep(WORD kind, DWORD result, bool hasText)
{
    TLogonStep step;
    if (kind == 1) {  // the connect failed or timed out
        step.show = hasText ? TLogonStep::ShowText : TLogonStep::ShowConnectFailure;
        step.next = TLogonStep::Cancel;
        return step;
    }
    if (kind != 0x1001) return step;
    // Tested before IsAcceptedResult, which would also accept 99 because it is below 100.
    if (result == LOGON_RESULT_MOBILE_CHECK) {
        step.next = TLogonStep::MobileCheck;
        return step;
    }
    if (hasText) {
        step.show = TLogonStep::ShowText;
        step.next = IsAcceptedResult(result) ? TLogonStep::Succeed : TLogonStep::Cancel;
        return step;
    }
    step.show = TLogonStep::ShowApology;
    step.next = TLogonStep::Cancel;
    // The reply filled the player object; a cancelled attempt must not leave it logged in.
    step.removePlayer = IsAcceptedResult(result);
    return step;
}
