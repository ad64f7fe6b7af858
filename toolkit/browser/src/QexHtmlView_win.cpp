// The view answers the browser's host questions through its CDocHostSite, calls page functions
// through the cached document's script object, and hands window.external (its dispatch table)
// only to pages of the service's own sites. Failures of the script bridge are logged, never
// shown: a resize would otherwise open one box per WM_SIZE.
#include "toolkit/QexHtmlView.h"

#include <cstdio>

#include "common/Log.h"
#include "platform/CodePage.h"
#include "toolkit/DocHostSite.h"

namespace {

// One list shared by the views, built on first use and so independent of the order in which static
// objects are initialised.
CSiteAllowList& TrustedSites()
{
    static CSiteAllowList sites;
    return sites;
}

CString Ansi(LPCOLESTR text)
{
    return text ? CString(platform::WideToMultiByte(CP_ACP, text, wcslen(text))) : CString();
}

}  // namespace

CQexHtmlView::CQexHtmlView(bool viewMode, bool plainResize)
    : m_strAlertTitle("系统消息"), m_bViewMode(viewMode), m_bPlainResize(plainResize),
      m_pDispatch(CDispatchTable::Create())
{
    // A page kept window.external after navigating elsewhere: each call is checked again.
    m_pDispatch->SetGate([this] {
        if (IsPageTrusted()) return true;
        CCommonLog::Format(LogLevel::Error, "page function refused: %s is not one of the service's sites",
                           GetPageAddress().GetString());
        return false;
    });
}

CQexHtmlView::~CQexHtmlView()
{
    // The site loses its view first, so calls the browser makes while being released do not reach
    // a half-destroyed object.
    if (m_pSite) static_cast<CDocHostSite*>(m_pSite)->DetachView();
    ReleaseBrowser();
    ReleaseDocument();
    m_dropTarget.Revoke();
    // A page may still hold a reference from GetIDispatch, so the table can outlive the view that
    // its gate captured; it is detached before the view's own reference goes.
    m_pDispatch->Detach();
    m_pDispatch->Release();
}

void CQexHtmlView::SetTrustedSites(const CSiteAllowList& sites) { TrustedSites() = sites; }

const CSiteAllowList& CQexHtmlView::GetTrustedSites() { return TrustedSites(); }

BOOL CQexHtmlView::CreateChild(const RECT& rect, CWnd* parent, UINT id)
{
    // PostNcDestroy deletes the view in view mode, so the mode must be off before a window exists;
    // otherwise the owner would delete it a second time.
    m_bViewMode = false;
    return CreateLogged(rect, parent, id);
}

// A pane whose browser cannot be had stays empty: the log says why.
BOOL CQexHtmlView::CreateLogged(const RECT& rect, CWnd* parent, UINT id)
{
    if (Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, id)) return TRUE;
    CCommonLog::Format(LogLevel::Error, "browser view not created: %s",
                       GetSystemErrorText(GetCreateResult()).GetString());
    return FALSE;
}

BOOL CQexHtmlView::CreateFromControl(UINT id, CWnd* dialog)
{
    HWND placeholder = dialog ? ::GetDlgItem(dialog->m_hWnd, static_cast<int>(id)) : nullptr;
    if (!placeholder) return FALSE;
    // The rectangle is read in screen coordinates and mapped to the dialog's client area, where
    // child windows are placed. This has to happen before the placeholder is destroyed, and its
    // removal leaves the id to the view alone.
    RECT rect{};
    ::GetWindowRect(placeholder, &rect);
    ::MapWindowPoints(nullptr, dialog->m_hWnd, reinterpret_cast<LPPOINT>(&rect), 2);
    ::DestroyWindow(placeholder);
    m_bViewMode = false;
    if (!CreateLogged(rect, dialog, id)) return FALSE;
    RECT client{};
    ::GetClientRect(dialog->m_hWnd, &client);
    if (HWND browser = GetBrowserWindow()) {
        ::SetWindowPos(browser, nullptr, 0, 0, client.right, client.bottom,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_SHOWWINDOW);
    }
    OnInitialUpdate();
    return TRUE;
}

// The site's constructor reads m_hWnd, so the view's window must already exist when this runs.
COleControlSite* CQexHtmlView::CreateControlSite() { return new CDocHostSite(this); }

BOOL CQexHtmlView::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.style = (cs.style | WS_CLIPSIBLINGS) & ~WS_BORDER;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return CHtmlView::PreCreateWindow(cs);
}

int CQexHtmlView::OnCreate(LPCREATESTRUCTA cs)
{
    const int result = CHtmlView::OnCreate(cs);
    // Registration needs a live window, so it follows the base class's work and is skipped when
    // that returns -1, which aborts creation. OnDestroy revokes it while the handle is still
    // valid.
    if (result != -1) m_dropTarget.Register(m_hWnd, this);
    return result;
}

LRESULT CQexHtmlView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A child pane does no frame activation of its own.
    if (message == WM_MOUSEACTIVATE && !m_bViewMode) return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
    return CHtmlView::WindowProc(message, wParam, lParam);
}

BOOL CQexHtmlView::PreTranslateMessage(MSG* msg)
{
    // TRUE marks the message as handled, so the press is never dispatched to the browser's window.
    // WM_RBUTTONUP is not held back here.
    if (msg->message == WM_RBUTTONDOWN || msg->message == WM_RBUTTONDBLCLK) return TRUE;
    return CHtmlView::PreTranslateMessage(msg);
}

void CQexHtmlView::OnSize(UINT type, int cx, int cy)
{
    CHtmlView::OnSize(type, cx, cy);
    HWND browser = GetBrowserWindow();
    // A size message may come before there is a browser window to size.
    if (!browser || m_bPlainResize) return;
    // The rectangle grows by the frame of the view's style plus a client edge, and only its size
    // is used. With a 2-pixel edge and no other frame, 800 by 600 becomes 804 by 604 placed at
    // 0,0, so the surplus runs past the right and bottom and is clipped. The page is still told
    // 800.
    RECT rect{0, 0, cx, cy};
    ::AdjustWindowRectEx(&rect, GetStyle(), FALSE, WS_EX_CLIENTEDGE);
    ::SetWindowPos(browser, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_SHOWWINDOW);
    TellPageWidth(cx);
}

void CQexHtmlView::TellPageWidth(int width)
{
    // Enough for any 32-bit width: "-2147483648" takes 12 characters with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", width);
    // The flags come from the last OnDocumentComplete, so a page function is called only while the
    // page expected to have it is shown.
    if (m_bFirstWatchedShown) CallJScriptArg("changebody", text);
    if (m_bSecondWatchedShown) CallJScriptArg("changewindow", text);
}

void CQexHtmlView::OnDestroy()
{
    // Teardown runs from the outside in: the browser loses its way to the view, then the drop
    // target and document references go, and only then does the base class handle the destruction.
    // The destructor repeats these steps for a view whose window never existed; the released
    // pointers are null by then.
    if (m_pSite) static_cast<CDocHostSite*>(m_pSite)->DetachView();
    m_dropTarget.Revoke();
    m_dropTarget.Detach();
    ReleaseDocument();
    CHtmlView::OnDestroy();
}

void CQexHtmlView::PostNcDestroy()
{
    // No member may be touched after this, here or in a caller.
    if (m_bViewMode) delete this;
}

void CQexHtmlView::OnDocumentComplete(LPCSTR url)
{
    CHtmlView::OnDocumentComplete(url);
    CacheHtmlDocument();
    m_bLoaded = true;
    const CString address(url);
    m_bFirstWatchedShown = address == m_strFirstWatched;
    // A completed "about:blank" does not end the second watched page, whereas it does clear the
    // first flag unless that is the watched address. For a second address W, the sequence W,
    // about:blank, other gives true, true, false; about:blank without W before it stays false.
    if (address == m_strSecondWatched) {
        m_bSecondWatchedShown = true;
    } else if (!(m_bSecondWatchedShown && address == "about:blank")) {
        m_bSecondWatchedShown = false;
    }
}

void CQexHtmlView::OnDownloadComplete() { m_bDownloadComplete = true; }

void CQexHtmlView::CacheHtmlDocument()
{
    // GetHtmlDocument hands over a reference, which is dropped below once the cache has taken its
    // own through QueryInterface.
    IDispatch* document = GetHtmlDocument();
    CacheHtmlDocument(document);
    if (document) document->Release();
}

void CQexHtmlView::CacheHtmlDocument(IDispatch* document)
{
    // The old document goes first, so after a failure the cache is null and script calls fail
    // instead of reaching the previous page.
    ReleaseDocument();
    if (!document || FAILED(document->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&m_pDocument)))) {
        m_pDocument = nullptr;
        CCommonLog::Write(LogLevel::Error, "Failed to get HTML document COM object");
    }
}

void CQexHtmlView::ReleaseDocument()
{
    if (m_pDocument) m_pDocument->Release();
    m_pDocument = nullptr;
}

HRESULT CQexHtmlView::OnGetHostInfo(DOCHOSTUIINFO* info)
{
    if (!info) return E_POINTER;
    // Members not set here keep what the browser put in them.
    info->cbSize = sizeof(DOCHOSTUIINFO);
    info->dwFlags = m_dwHostFlags;
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

HRESULT CQexHtmlView::OnShowContextMenu(DWORD id, LPPOINT point, LPUNKNOWN commandTarget, LPDISPATCH object)
{
    // S_OK tells the browser that the host dealt with the menu, so none appears; S_FALSE lets it
    // show its own. Mode 0 has no menu, mode 2 keeps it for form controls and selected text, mode
    // 3 for selected text only, and other values, the initial 1 included, leave it to the browser.
    switch (m_nContextMenuMode) {
    case 0:
        return S_OK;
    case 2:
        return id == CONTEXT_MENU_CONTROL || id == CONTEXT_MENU_TEXTSELECT ? S_FALSE : S_OK;
    case 3:
        return id == CONTEXT_MENU_TEXTSELECT ? S_FALSE : OnCustomContextMenu(point, commandTarget, object);
    default:
        return S_FALSE;
    }
}

HRESULT CQexHtmlView::OnCustomContextMenu(LPPOINT, LPUNKNOWN, LPDISPATCH) { return S_OK; }

IDispatch* CQexHtmlView::GetIDispatch(BOOL addRef)
{
    // Without the added reference the pointer is borrowed and must not be released by the caller.
    if (addRef) m_pDispatch->AddRef();
    return m_pDispatch;
}

DISPID CQexHtmlView::AddPageFunction(const char* name, int argumentCount, bool hasResult, PageFunction function)
{
    return m_pDispatch->Add(name, argumentCount, hasResult, std::move(function));
}

CString CQexHtmlView::GetPageAddress() const { return GetLocationURL(); }

// The address is read afresh on each call, so the answer follows navigation.
bool CQexHtmlView::IsPageTrusted() const { return GetTrustedSites().Allows(GetPageAddress()); }

HRESULT CQexHtmlView::OnGetExternal(LPDISPATCH* external)
{
    if (!external) return E_POINTER;
    // This check covers the moment of asking; the gate set in the constructor covers each later
    // call on the object handed out.
    if (!IsPageTrusted()) {
        *external = nullptr;
        CCommonLog::Format(LogLevel::Error, "no window.external for %s: not one of the service's sites",
                           GetPageAddress().GetString());
        return S_FALSE;
    }
    *external = GetIDispatch(TRUE);
    return S_OK;
}

HRESULT CQexHtmlView::OnGetDropTarget(LPDROPTARGET browserTarget, LPDROPTARGET* target)
{
    if (!target) return E_POINTER;
    // The browser's target is stored before the wrapper is handed out, so the first drag event can
    // already reach both.
    m_dropTarget.Attach(browserTarget);
    *target = &m_dropTarget;
    m_dropTarget.AddRef();
    return S_OK;
}

int CQexHtmlView::ShowMessageBox(const char* text, const char* caption, UINT type)
{
    return ::MessageBoxA(m_hWnd, text, caption, type);
}

// The library with the browser's default alert caption is read as data from the system folder,
// never found through the search path.
HRESULT CQexHtmlView::OnShowMessage(HWND, LPOLESTR text, LPOLESTR caption, DWORD type, LPOLESTR, DWORD,
                                    LRESULT* result)
{
    char path[MAX_PATH];
    const UINT length = ::GetSystemDirectoryA(path, MAX_PATH);
    // The sizeof counts the terminator, 13 characters in all, so a folder path of up to 247 fits
    // in 260. A too-small buffer makes the call return the needed size, which this test rejects
    // too. S_FALSE leaves the message to the browser.
    if (length == 0 || length + sizeof "\\SHDOCLC.DLL" > MAX_PATH) return S_FALSE;
    std::snprintf(path + length, MAX_PATH - length, "\\SHDOCLC.DLL");
    HMODULE strings = ::LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!strings) return S_FALSE;
    wchar_t defaultCaption[256] = {};
    const int found = ::LoadStringW(strings, 2213, defaultCaption, 256);
    // If the string or the caption is missing, nothing is replaced and the given caption is used.
    const bool isDefault = found > 0 && caption && wcscmp(caption, defaultCaption) == 0;
    const CString title = isDefault ? m_strAlertTitle : Ansi(caption);
    const int answer = ShowMessageBox(Ansi(text), title, type);
    // The button pressed goes back to the page's script, as the answer to a confirm for example.
    if (result) *result = answer;
    ::FreeLibrary(strings);
    return S_OK;
}

BOOL CQexHtmlView::GetJScript(IDispatch*& script)
{
    script = nullptr;
    if (!m_pDocument) return FALSE;
    // Success with a null object counts as failure, so after TRUE the caller has a real pointer
    // and must release it.
    if (FAILED(m_pDocument->get_Script(&script)) || !script) {
        script = nullptr;
        return FALSE;
    }
    return TRUE;
}

CString CQexHtmlView::GetSystemErrorText(HRESULT code)
{
    char* text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast; it must be
    // freed with LocalFree. Inserts are ignored because no arguments are supplied for placeholders
    // such as %1.
    const DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    if (length == 0 || !text) return CString("FormatMessage Netive Error");
    CString message(text, static_cast<int>(length));
    ::LocalFree(text);
    return message;
}

BOOL CQexHtmlView::CallJScriptArg(const CString& name, const CString& arg)
{
    return CallJScript(name, std::vector<CString>{arg});
}

// result is an out value: its old contents are never read or freed, and it is empty after a
// failure.
BOOL CQexHtmlView::CallJScript(const CString& name, const std::vector<CString>& args, VARIANT* result)
{
    // Emptied before anything can fail, so the early returns need not touch it.
    if (result) VariantInit(result);
    IDispatch* script = nullptr;
    if (!GetJScript(script)) {
        CCommonLog::Format(LogLevel::Error, "%s (%s)", "函数GetJScrip调用失败！", name.GetString());
        return FALSE;
    }
    BSTR member = AnsiToBstr(name);
    DISPID id = DISPID_UNKNOWN;
    // Page functions are members of the script object, so the name is first turned into a dispatch
    // id; a name the page does not define fails here.
    HRESULT hr = script->GetIDsOfNames(IID_NULL, &member, 1, LOCALE_SYSTEM_DEFAULT, &id);
    SysFreeString(member);
    if (FAILED(hr)) {
        CCommonLog::Format(LogLevel::Error, "page function %s: %s", name.GetString(), GetSystemErrorText(hr).GetString());
        script->Release();
        return FALSE;
    }
    // DISPPARAMS takes the arguments last first.
    std::vector<VARIANT> values(args.size());
    // For the arguments a, b, c, values[0] takes args[2], which is c, and values[2] takes args[0],
    // which is a. Each string is a fresh copy owned by its VARIANT.
    for (size_t i = 0; i < args.size(); ++i) {
        VariantInit(&values[i]);
        values[i].vt = VT_BSTR;
        values[i].bstrVal = AnsiToBstr(args[args.size() - 1 - i]);
    }
    DISPPARAMS params{values.empty() ? nullptr : values.data(), nullptr, static_cast<UINT>(values.size()), 0};
    VARIANT answer;
    VariantInit(&answer);
    // Zeroed so that the strings freed after the call are null, which SysFreeString accepts, when
    // the page raised no exception.
    EXCEPINFO exception{};
    UINT argumentError = static_cast<UINT>(-1);
    hr = script->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &answer, &exception, &argumentError);
    // The caller of Invoke still owns the arguments, so they are freed before the result is
    // examined, on success and failure alike.
    for (VARIANT& value : values) VariantClear(&value);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    script->Release();
    if (FAILED(hr)) {
        CCommonLog::Format(LogLevel::Error, "page function %s: %s", name.GetString(), GetSystemErrorText(hr).GetString());
        VariantClear(&answer);
        return FALSE;
    }
    // The plain copy passes ownership of any string or object in the answer to the caller, who
    // must clear it. Clearing answer as well would free the same contents twice.
    if (result) {
        *result = answer;  // handed over as it is
    } else {
        VariantClear(&answer);
    }
    return TRUE;
}
