// The login step of the host: Tessamond through its loader record, the modal run, what the
// logon left (the player object, the started engine), and an optional report of it.
#include "LoginRun.h"

#include <windows.h>

#include <cstdio>

#include "common/Log.h"
#include "common/MD5.h"
#include "host/OstravineApp.h"
#include "host/PlayerManager.h"
#include "host/PlayerReader.h"
#include "host/Settings.h"
#include "login/Tessamond.h"
#include "toolkit/TempldateHelper.h"

namespace {

class CTessamondHelper : public CTempldateHelper<ITessamond> {
public:
    CTessamondHelper() : CTempldateHelper<ITessamond>(IID_ITessamond, VER_ITessamond, TESSAMOND_MODULE, TESSAMOND_CREATOR) {}
};

// What the report writes for a number the player object does not hold.
constexpr DWORD kReportAbsent = 0xFFFFFFFF;

// What the logon left, for tests and the run command: the dialog's result and the player
// object's user id, token words and money, and the password as its MD5 digest only.
void WriteReport(const char* path, INT_PTR result)
{
    FILE* file = std::fopen(path, "wb");
    if (!file) return;
    std::fprintf(file, "result=%d\n", static_cast<int>(result));
    if (IGameObject* player = PlayerManager.GetFirst()) {
        std::fprintf(file, "user=%lu\ntoken_low=%08lx\ntoken_high=%08lx\nmoney=%lu\n",
                     static_cast<unsigned long>(PlayerNumber(player, UA_USERID, kReportAbsent)),
                     static_cast<unsigned long>(PlayerNumber(player, UA_TOKEN_LOW, kReportAbsent)),
                     static_cast<unsigned long>(PlayerNumber(player, UA_TOKEN_HIGH, kReportAbsent)),
                     static_cast<unsigned long>(PlayerNumber(player, UA_SILVER, kReportAbsent)));
        CString password = PlayerText(player, UA_PASSWORD);
        char digest[33] = {};
        CMD5Encrypt::EncryptData(password, digest);
        std::fprintf(file, "password_md5=%s\nmobile=%s\n", digest, PlayerText(player, UA_MOBILE).GetString());
    }
    std::fclose(file);
}

}  // namespace

namespace host {

INT_PTR RunLogin(const char* reportPath)
{
    CTessamondHelper login;
    if (!login.CreateInstance()) {
        CCommonLog::Format(LogLevel::Error, "host: the login view did not load: %s", login.m_szErrorText);
        return -1;
    }
    // The login starts with an empty engine record: the logon creates and starts the engine
    // itself, and the dialog reads an engine in the record as an attempt to cancel, so an
    // engine loaded here before (at start-up, or by the hall before a switch of account)
    // would turn the player's first Esc into a cancel of nothing.
    StopEngine();
    const INT_PTR result = login->RunModal();
    // The logon link's sink lives in the login library: its link ends (the engine's matching
    // stop) before the library goes. The engine stays loaded, so the hall can start it again.
    if (IHostEngine* engine = theApp.m_EngineHelper.GetInterface()) engine->Stop();
    // Release deletes the dialog; the library goes only after it.
    login.CloseInstance();
    if (result == IDOK) {
        IGameObject* player = PlayerManager.GetFirst();
        CCommonLog::Format(LogLevel::Info, "host: logged in as user %lu",
                           static_cast<unsigned long>(PlayerNumber(player, UA_USERID)));
    } else {
        CCommonLog::Format(LogLevel::Info, "host: the login ended with %d", static_cast<int>(result));
    }
    if (reportPath && *reportPath) WriteReport(reportPath, result);
    return result;
}

void StopEngine()
{
    // The logon leaves the engine started for the hall; it must be stopped before the library
    // that holds it is unloaded.
    if (IHostEngine* engine = theApp.m_EngineHelper.GetInterface()) engine->Stop();
    theApp.m_EngineHelper.CloseInstance();
}

}  // namespace host
