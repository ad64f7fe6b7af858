#include "MatchRequest_win.h"

#include <atomic>
#include <string>

#include "netkernel/EventService.h"
#include "toolkit/HttpRequest2.h"
#include "toolkit/HttpRequestThread.h"

// A reply on its way to the user-interface thread (made on the worker, freed by the port).
struct TMatchReplyNote {
    DWORD rowId;
    DWORD serial;
    TMatchReply reply;
};

namespace {

constexpr UINT WM_MATCH_REPLY = WM_APP + 1;    // lParam: TMatchReplyNote*
constexpr UINT WM_MATCH_REFRESH = WM_APP + 2;  // the next rows of the refresh queue
// Rows asked again per turn of the message loop (each starts an exchange and its thread).
constexpr size_t kRefreshSlice = 8;
// A reply lists a game's matches (a few dozen at most); a longer one is not read.
constexpr DWORD kMatchReplyBytes = 64 * 1024;
const char kPortClass[] = "HallMatchReplyPort";

std::atomic<DWORD> g_nextSerial{0};

DWORD NextSerial()
{
    DWORD serial = ++g_nextSerial;
    while (serial == 0) serial = ++g_nextSerial;
    return serial;
}

HINSTANCE ThisModule()
{
    HMODULE module = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(&NextSerial), &module);
    return module;
}

}  // namespace

CMatchRequest::CMatchRequest(HWND port, DWORD rowId, bool daily, DWORD roomId)
    : m_hPort(port), m_dwRowId(rowId), m_dwSerial(NextSerial()), m_bDaily(daily), m_dwRoomId(roomId)
{
}

CMatchRequest::~CMatchRequest() { m_pThread.reset(); }

bool CMatchRequest::Send(const CString& address)
{
    CHttpRequest2 builder;
    m_pThread.reset(builder.CreateRequest(address, "POST", FALSE));
    if (!m_pThread) return false;
    m_pThread->m_pReplySink = this;
    m_pThread->SetMaxReplyBytes(kMatchReplyBytes);
    if (m_pThread->SendString(address, nullptr, 0)) return true;
    m_pThread.reset();
    return false;
}

void CMatchRequest::OnHttpReply(const CString& response)
{
    auto* note = new TMatchReplyNote{m_dwRowId, m_dwSerial, {}};
    note->reply = ReadMatchReply(m_bDaily, m_dwRoomId, std::string(response.GetString(), response.GetLength()));
    if (!::PostMessageA(m_hPort, WM_MATCH_REPLY, 0, reinterpret_cast<LPARAM>(note))) delete note;
}

CMatchReplyPort::CMatchReplyPort() { MakeWindow(); }

CMatchReplyPort::~CMatchReplyPort()
{
    // Ending the exchanges first: their replies may still be posted meanwhile.
    m_refreshes.clear();
    m_detached.clear();
    if (!m_hWnd) return;
    MSG msg;
    while (::PeekMessageA(&msg, m_hWnd, WM_MATCH_REPLY, WM_MATCH_REPLY, PM_REMOVE))
        delete reinterpret_cast<TMatchReplyNote*>(msg.lParam);
    ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
    ::DestroyWindow(m_hWnd);
    // The last port's end takes the class away (it fails while another port's window stands):
    // a class left behind would keep this library's window procedure after the library goes.
    ::UnregisterClassA(kPortClass, ThisModule());
}

bool CMatchReplyPort::MakeWindow()
{
    WNDCLASSEXA type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = &CMatchReplyPort::WindowProc;
    type.hInstance = ThisModule();
    type.lpszClassName = kPortClass;
    ::RegisterClassExA(&type);  // fails harmlessly when the class stands already
    m_hWnd = ::CreateWindowExA(0, kPortClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, type.hInstance, nullptr);
    if (!m_hWnd) {
        CEventService::Message(LOG_ERROR, "hall: the match rows' reply window was not made (%lu)", ::GetLastError());
        return false;
    }
    ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

LRESULT CALLBACK CMatchReplyPort::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MATCH_REPLY) {
        auto* note = reinterpret_cast<TMatchReplyNote*>(lParam);
        auto* port = reinterpret_cast<CMatchReplyPort*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
        if (port) port->OnReply(note);
        delete note;
        return 0;
    }
    if (message == WM_MATCH_REFRESH) {
        if (auto* port = reinterpret_cast<CMatchReplyPort*>(::GetWindowLongPtrA(window, GWLP_USERDATA))) port->RefreshSome();
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

void CMatchReplyPort::OnReply(TMatchReplyNote* note)
{
    if (!note) return;
    // A request let go of: its reply has passed, so it can go (its worker is ending).
    m_detached.erase(note->serial);
    const auto target = m_targets.find(note->rowId);
    if (target == m_targets.end() || target->second->GetRequestSerial() != note->serial) return;
    target->second->OnMatchInfoReply(note->reply);
}

DWORD CMatchReplyPort::Register(IMatchReplyTarget* target)
{
    DWORD id = ++m_dwNextRowId;
    if (id == 0) id = ++m_dwNextRowId;
    m_targets[id] = target;
    return id;
}

void CMatchReplyPort::Unregister(DWORD rowId) { m_targets.erase(rowId); }

std::unique_ptr<CMatchRequest> CMatchReplyPort::Send(DWORD rowId, bool daily, DWORD roomId, const CString& address)
{
    if (!m_hWnd) return nullptr;
    auto request = std::make_unique<CMatchRequest>(m_hWnd, rowId, daily, roomId);
    if (!request->Send(address)) return nullptr;
    return request;
}

void CMatchReplyPort::QueueRefresh(DWORD rowId, bool dailyOnly)
{
    m_refreshes.emplace_back(rowId, dailyOnly);
    if (!m_bRefreshPosted && m_hWnd) m_bRefreshPosted = ::PostMessageA(m_hWnd, WM_MATCH_REFRESH, 0, 0) != FALSE;
}

void CMatchReplyPort::RefreshSome()
{
    m_bRefreshPosted = false;
    for (size_t n = 0; n < kRefreshSlice && !m_refreshes.empty(); ++n) {
        const std::pair<DWORD, bool> next = m_refreshes.front();
        m_refreshes.pop_front();
        // A row deleted since it was queued is not there any more.
        const auto target = m_targets.find(next.first);
        if (target != m_targets.end()) target->second->RefreshMatch(next.second);
    }
    if (!m_refreshes.empty() && m_hWnd) m_bRefreshPosted = ::PostMessageA(m_hWnd, WM_MATCH_REFRESH, 0, 0) != FALSE;
}

bool CMatchReplyPort::HasDetached(DWORD rowId) const
{
    for (const auto& held : m_detached)
        if (held.second->GetRowId() == rowId) return true;
    return false;
}

void CMatchReplyPort::Detach(std::unique_ptr<CMatchRequest> request)
{
    if (!request) return;
    const DWORD serial = request->GetSerial();
    m_detached[serial] = std::move(request);
}
