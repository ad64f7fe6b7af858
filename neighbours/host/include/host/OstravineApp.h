// COstravineApp: the host program's application object, theApp.
#pragma once

#include "host/HostApi.h"
#include "host/HostEngine.h"
#include "platform/Types.h"

#if !defined(_WIN32)
#error "The application object is Windows only"
#endif

#include "toolkit/TempldateHelper.h"

class CWnd;
// The hall frame's main interface; the hall library defines it.
class IKorvaline;

// The service engine's loader record: OstravineEngine.dll beside the program.
class CHostEngineHelper : public CTempldateHelper<IHostEngine> {
public:
    CHostEngineHelper()
        : CTempldateHelper<IHostEngine>(IID_IHostEngine, VER_IHostEngine, HOST_ENGINE_MODULE, HOST_ENGINE_CREATOR)
    {
    }
};

// The hall frame's loader record (its id and version are the hall's; the hall fills in the
// record's fields before CreateInstance, or the host does when it loads the hall).
class CKorvalineHelper : public CTempldateHelper<IKorvaline> {
public:
    CKorvalineHelper();
};

class OSTRAVINE_API COstravineApp {
public:
    COstravineApp();
    ~COstravineApp();
    COstravineApp(const COstravineApp&) = delete;
    COstravineApp& operator=(const COstravineApp&) = delete;

    CWnd* m_pMainWnd;              // the login dialog, then the hall frame; null in between
    HINSTANCE m_hInstance;         // the program's module
    BYTE m_cbSwitchAccount;        // set to 1 by the hall's exit dialog: log in again
    CHostEngineHelper m_EngineHelper;
    CKorvalineHelper m_KorvalineHelper;

    // The start-up and the message loop of the program; the process exit code.
    int Run(HINSTANCE instance, const char* commandLine);
};

// The host's application object.
extern OSTRAVINE_API COstravineApp theApp;
