// The data engine's service calls: its socket engine and the library's start-up.
#include <winsock2.h>

#include "dataengine/QuillarestEngine.h"
#include "dataengine/SocketEngine.h"
#include "netkernel/EventService.h"

// Starts and stops the socket engine along with the data engine, and ties Windows Sockets to the
// life of the library. Both service calls look the engine up afresh, pass over a null one and
// answer TRUE either way, so TRUE does not tell whether an engine was found.
BOOL CQuillarestEngine::StartService()
{
    auto* engine = static_cast<ITCPSocketEngine*>(QuerySocketEngine(IID_ITCPSocketEngine, VER_ITCPSocketEngine));
    if (engine != nullptr) engine->StartService();
    CEventService::Message(LOG_LOAD, "加载数据引擎");
    return TRUE;
}

BOOL CQuillarestEngine::StopService()
{
    auto* engine = static_cast<ITCPSocketEngine*>(QuerySocketEngine(IID_ITCPSocketEngine, VER_ITCPSocketEngine));
    if (engine != nullptr) engine->StopService();
    CEventService::Message(LOG_LOAD, "卸载数据引擎");
    return TRUE;
}

void* CQuillarestEngine::QuerySocketEngine(const GUID& riid, DWORD version) { return QueryTCPSocketEngine(riid, version); }

void* CQuillarestEngine::QuerySocketCreator(const GUID& riid, DWORD version)
{
    return QueryTCPSocketCreator(riid, version);
}

// The library needs Windows Sockets 2.2 from its load to its unload.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    // FALSE during attach makes Windows refuse to load the library, so a failed WSAStartup stops
    // it here.
    if (reason == DLL_PROCESS_ATTACH) {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0 ? TRUE : FALSE;
    }
    // WSACleanup balances the WSAStartup made on attach, since Winsock counts the two calls.
    if (reason == DLL_PROCESS_DETACH) WSACleanup();
    return TRUE;
}
