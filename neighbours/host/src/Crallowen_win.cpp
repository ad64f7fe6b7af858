// The download helper over WinINet.
#include "host/Crallowen.h"

#include <windows.h>
#include <wininet.h>

#include <process.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/Log.h"
#include "platform/CriticalSection.h"

namespace {

// Longest file a download may bring; the login images are far smaller.
constexpr DWORD kMaxDownload = 64u * 1024 * 1024;
// The same limit is set separately for connecting, sending and receiving, so a download that keeps
// moving may take longer than 30 seconds in total.
constexpr DWORD kNetworkTimeoutMs = 30000;

// One download. The registry's list owns it; url and path are set before the thread starts and
// only read afterwards, while request is read and changed under the registry's lock.
struct Mission {
    std::string url;
    std::string path;
    HANDLE thread = nullptr;
    HINTERNET request = nullptr;  // set while the request is open, so Shutdown can abort it
    volatile LONG finished = 0;
};

struct Registry {
    // Guards session, closed, the list and every mission's request; finished is set outside it
    // with an interlocked write.
    CCriticalSection lock;
    HINTERNET session = nullptr;
    // Once set it stays set, so UpdateMission refuses new downloads for the rest of the process.
    bool closed = false;
    std::vector<Mission*> missions;

    // Frees missions whose thread has ended. Called under the lock.
    void Sweep()
    {
        for (size_t i = 0; i < missions.size();) {
            Mission* mission = missions[i];
            // The thread sets finished just before it returns, so the zero wait also checks that
            // it has really exited. A thread caught between the two is left for a later sweep.
            if (mission->finished && WaitForSingleObject(mission->thread, 0) == WAIT_OBJECT_0) {
                CloseHandle(mission->thread);
                delete mission;
                // Erasing moves the next mission into slot i, so i advances only in the other
                // branch.
                missions.erase(missions.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
};

Registry& TheRegistry()
{
    static Registry* registry = new Registry;  // outlives every download thread
    return *registry;
}

bool HasWebScheme(const char* url)
{
    return _strnicmp(url, "http://", 7) == 0 || _strnicmp(url, "https://", 8) == 0;
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    // "img/a.png" gives "img"; a bare "a.png" gives ".", the current folder.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool SamePath(const std::string& a, const std::string& b)
{
    return _stricmp(a.c_str(), b.c_str()) == 0;
}

// Reads the whole response into file; false on any failure or when the length is wrong.
bool ReceiveInto(HINTERNET request, HANDLE file)
{
    DWORD status = 0;
    DWORD size = sizeof status;
    // Only a 200 counts, so the body of an error page is never stored as the wanted file.
    if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ||
        status != 200)
        return false;
    DWORD announced = 0;
    size = sizeof announced;
    // The length is optional: a response without one is limited by the running total below
    // instead.
    bool hasLength =
        HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &announced, &size, nullptr);
    if (hasLength && announced > kMaxDownload) return false;

    std::vector<char> chunk(64 * 1024);
    DWORD total = 0;
    for (;;) {
        DWORD got = 0;
        if (!InternetReadFile(request, chunk.data(), static_cast<DWORD>(chunk.size()), &got)) return false;
        if (got == 0) break;
        // Total never exceeds kMaxDownload, so the subtraction cannot wrap, whereas total + got
        // compared with the limit would rely on the sum fitting. With 10 bytes of room left, a
        // chunk of 11 is refused.
        if (got > kMaxDownload - total) return false;
        total += got;
        DWORD written = 0;
        if (!WriteFile(file, chunk.data(), got, &written, nullptr) || written != got) return false;
    }
    // A connection that ends early can look like a normal end of data: 600 bytes received of 1000
    // announced is a failure.
    return !hasLength || total == announced;
}

bool Download(Mission* mission, HINTERNET session)
{
    char temporary[MAX_PATH];
    std::string folder = FolderOf(mission->path);
    // The temporary file lies in the target's folder so that the final move stays on one volume;
    // MoveFileExA is not given the flag that allows copying to another. This call already creates
    // the file, so each later failure has to delete it.
    if (!GetTempFileNameA(folder.c_str(), "dl", 0, temporary)) return false;

    bool ok = false;
    HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                            INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_AUTH;
        HINTERNET request = InternetOpenUrlA(session, mission->url.c_str(), nullptr, 0, flags, 0);
        if (request) {
            Registry& registry = TheRegistry();
            bool abandoned;
            {
                // Checking closed and registering the request under one lock leaves no gap: either
                // Shutdown finds the request and closes it, or this thread sees closed and does
                // not start reading.
                CSingleLock lock(&registry.lock, TRUE);
                abandoned = registry.closed;
                if (!abandoned) mission->request = request;
            }
            ok = !abandoned && ReceiveInto(request, file);
            // Shutdown closes a request it finds registered; otherwise it is ours to close.
            CSingleLock lock(&registry.lock, TRUE);
            if (mission->request || abandoned) InternetCloseHandle(request);
            mission->request = nullptr;
        }
        // The flush stands first so that it runs even after a failed download; its own failure
        // also keeps the file from being put in place.
        ok = FlushFileBuffers(file) && ok;
        // The handle was opened without sharing, so it must be closed before the file can be moved
        // or deleted.
        CloseHandle(file);
    }
    if (ok) ok = MoveFileExA(temporary, mission->path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    if (!ok) DeleteFileA(temporary);
    return ok;
}

unsigned __stdcall MissionThread(void* parameter)
{
    Mission* mission = static_cast<Mission*>(parameter);
    Registry& registry = TheRegistry();
    HINTERNET session;
    {
        CSingleLock lock(&registry.lock, TRUE);
        // The copied handle stays usable without the lock because Shutdown closes the session only
        // after every mission has ended.
        session = registry.closed ? nullptr : registry.session;
    }
    if (session && !Download(mission, session))
        CCommonLog::Format(LogLevel::Warning, "download of %s failed", mission->url.c_str());
    // This must be the thread's last use of the mission: once it is set and the thread has exited,
    // Sweep may delete the object.
    InterlockedExchange(&mission->finished, 1);
    return 0;
}

}  // namespace

// TRUE means that a download to localPath was started or is already running, not that the file has
// arrived. The unnamed parameters are ignored.
BOOL CCrallowen::UpdateMission(const char*, const char* url, const char* localPath, const char*, const char*,
                               DWORD, DWORD)
{
    if (!url || !localPath || !*localPath || !HasWebScheme(url) || std::strlen(url) >= INTERNET_MAX_URL_LENGTH ||
        std::strlen(localPath) >= MAX_PATH)
        return FALSE;

    Registry& registry = TheRegistry();
    CSingleLock lock(&registry.lock, TRUE);
    if (registry.closed) return FALSE;
    registry.Sweep();
    // A running download to the same path satisfies the request even if its url differs; a
    // finished one does not, so the file can be fetched again.
    for (Mission* mission : registry.missions)
        if (!mission->finished && SamePath(mission->path, localPath)) return TRUE;

    if (!registry.session) {
        registry.session = InternetOpenA("Ostravine", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
        if (!registry.session) return FALSE;
        DWORD timeout = kNetworkTimeoutMs;
        InternetSetOptionA(registry.session, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
        InternetSetOptionA(registry.session, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
        InternetSetOptionA(registry.session, INTERNET_OPTION_SEND_TIMEOUT, &timeout, sizeof timeout);
    }

    Mission* mission = new Mission;
    mission->url = url;
    mission->path = localPath;
    // The thread starts suspended so that its handle is stored and the mission listed before it
    // runs; if creation fails, nothing has been listed and the mission is simply deleted.
    uintptr_t thread = _beginthreadex(nullptr, 0, &MissionThread, mission, CREATE_SUSPENDED, nullptr);
    if (!thread) {
        delete mission;
        return FALSE;
    }
    mission->thread = reinterpret_cast<HANDLE>(thread);
    registry.missions.push_back(mission);
    ResumeThread(mission->thread);
    return TRUE;
}

// Polls every 10 ms and gives up the lock between checks, since the downloads need it to finish.
// With 0 milliseconds it checks once.
BOOL CCrallowen::WaitIdle(DWORD milliseconds)
{
    Registry& registry = TheRegistry();
    DWORD start = GetTickCount();
    for (;;) {
        {
            CSingleLock lock(&registry.lock, TRUE);
            registry.Sweep();
            if (registry.missions.empty()) return TRUE;
        }
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        if (milliseconds != INFINITE && GetTickCount() - start >= milliseconds) return FALSE;
        Sleep(10);
    }
}

void CCrallowen::Shutdown()
{
    Registry& registry = TheRegistry();
    {
        CSingleLock lock(&registry.lock, TRUE);
        registry.closed = true;
        // Closing a request makes a call blocked on it return with a failure.
        for (Mission* mission : registry.missions)
            if (mission->request) InternetCloseHandle(mission->request), mission->request = nullptr;
    }
    // Waits without holding the lock, which the ending threads still have to take; holding it here
    // would block them forever.
    WaitIdle(INFINITE);
    CSingleLock lock(&registry.lock, TRUE);
    if (registry.session) InternetCloseHandle(registry.session);
    registry.session = nullptr;
}
