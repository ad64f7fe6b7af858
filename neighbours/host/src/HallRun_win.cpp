// The hall step of the host: Korvaline through the application object's loader record, the
// frame, the message loop while it lives, and the way out.
#include "HallRun.h"

#include <windows.h>
#include <ole2.h>

#include <cstdio>

#include "common/Log.h"
#include "hall/Korvaline.h"
#include "host/OstravineApp.h"
#include "platform/win/Wnd.h"

namespace {

void AddToReport(const char* path, int hall)
{
    if (!path || !*path) return;
    FILE* file = std::fopen(path, "ab");
    if (!file) return;
    std::fprintf(file, "hall=%d\nswitch_account=%d\n", hall, theApp.m_cbSwitchAccount);
    std::fclose(file);
}

// As the framework's loop does: the window a message is for and then its parents (an owned
// popup's owner among them) may take it first, so a modeless dialog gets its dialog keys.
bool PreTranslate(MSG& msg)
{
    for (HWND window = msg.hwnd; window; window = ::GetParent(window)) {
        if (CWnd* object = CWnd::FromHandlePermanent(window))
            if (object->PreTranslateMessage(&msg)) return true;
    }
    return false;
}

// Until the frame has gone. The frame ends the loop (WM_QUIT) when it is destroyed as the main
// window; a quit from elsewhere destroys a frame that still stands.
void RunMessageLoop()
{
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (PreTranslate(msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    if (CWnd* frame = theApp.m_pMainWnd) {
        if (frame->m_hWnd && ::IsWindow(frame->m_hWnd)) ::DestroyWindow(frame->m_hWnd);
        theApp.m_pMainWnd = nullptr;
    }
}

}  // namespace

namespace host {

int RunHall(const char* reportPath)
{
    // The hall's web panes are OLE controls of this thread.
    const HRESULT ole = ::OleInitialize(nullptr);
    IHostEngine* engine = theApp.m_EngineHelper.GetInterface();
    const BOOL started = engine && engine->Start();
    int result = 1;
    if (!theApp.m_KorvalineHelper.CreateInstance()) {
        CCommonLog::Format(LogLevel::Error, "host: the hall did not load: %s", theApp.m_KorvalineHelper.m_szErrorText);
    } else if (!theApp.m_KorvalineHelper->CreateFrame()) {
        CCommonLog::Write(LogLevel::Error, "host: the hall made no frame");
    } else {
        CCommonLog::Write(LogLevel::Info, "host: the hall is open");
        RunMessageLoop();
        CCommonLog::Format(LogLevel::Info, "host: the hall closed%s", theApp.m_cbSwitchAccount ? " to switch account" : "");
        result = 0;
    }
    // The hall's link ends with the engine's stop, before the library that holds its sink goes.
    if (started) engine->Stop();
    theApp.m_KorvalineHelper.CloseInstance();
    if (SUCCEEDED(ole)) ::OleUninitialize();
    AddToReport(reportPath, result == 0 ? 1 : 0);
    return result;
}

}  // namespace host
