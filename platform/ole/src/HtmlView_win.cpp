/*
 * Hosts the WebBrowser control in a view window and links the two. Create makes the window, then
 * CreateBrowser builds the site, the control inside it, the automation pointer and the event sink,
 * each step needing the one before. Events travel from the browser to the sink's Invoke and on to
 * the view's virtual handlers, while navigation goes the other way through Navigate2.
 * ReleaseBrowser undoes it all and is shared by failed creation, window destruction and the
 * destructor. The remaining handlers are neutral defaults for derived views.
 */
#include "platform/ole/HtmlView.h"

#include <exdispid.h>

#include "platform/ole/DispatchTable.h"

// Receives DWebBrowserEvents2 from the browser and hands the two the views use to the view.
class CBrowserEventSink final : public IDispatch {
public:
    explicit CBrowserEventSink(CHtmlView* view) : m_view(view) {}
    // The browser may hold the sink longer than the view lives; from here on events are accepted
    // and dropped.
    void Detach() { m_view = nullptr; }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (!out) return E_POINTER;
        // The events interface is a dispinterface, called through IDispatch::Invoke, so the same
        // pointer serves all three ids.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, DIID_DWebBrowserEvents2)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    STDMETHODIMP_(ULONG) Release() override
    {
        const LONG left = InterlockedDecrement(&m_refs);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override
    {
        if (count) *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        if (!m_view) return S_OK;
        if (id == DISPID_DOCUMENTCOMPLETE && params && params->cArgs == 2) {
            // Arguments come last first: the address (a VARIANT by reference), then the window.
            const VARIANT& address = params->rgvarg[0];
            const VARIANT* value = (address.vt & VT_BYREF) ? address.pvarVal : &address;
            // A null reference gives an empty address instead of being followed.
            m_view->OnDocumentComplete(value ? VariantToAnsi(*value) : CString());
        } else if (id == DISPID_DOWNLOADCOMPLETE) {
            m_view->OnDownloadComplete();
        }
        return S_OK;
    }

private:
    ~CBrowserEventSink() = default;
    // The first reference belongs to the view, which gives it up in ReleaseBrowser; the browser
    // counts its own.
    LONG m_refs = 1;
    CHtmlView* m_view;
};

CHtmlView::CHtmlView() = default;

// Covers a view deleted without its window having been destroyed; after OnDestroy the pointers are
// null and this does nothing.
CHtmlView::~CHtmlView() { ReleaseBrowser(); }

BOOL CHtmlView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CreateEx(0, className, windowName, style, rect, parent, id)) {
        // Read at once, before another call can overwrite it. A zero error would turn into a
        // success code, so E_FAIL takes its place.
        const DWORD error = ::GetLastError();
        m_createResult = error ? HRESULT_FROM_WIN32(error) : E_FAIL;
        return FALSE;
    }
    if (CreateBrowser()) return TRUE;
    // Destroying the window leads to PostNcDestroy, which deletes this object unless a class
    // overrides it, so no member may be touched after this line.
    DestroyWindow();
    return FALSE;
}

BOOL CHtmlView::CreateBrowser()
{
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The site takes m_hWnd as its container, so the window has to exist by now.
    m_pSite = CreateControlSite();
    if (!m_pSite) {
        m_createResult = E_OUTOFMEMORY;
        return FALSE;
    }
    if (!m_pSite->CreateControl(CLSID_WebBrowser, client)) {
        m_createResult = m_pSite->GetLastResult();
        ReleaseBrowser();
        return FALSE;
    }
    // QueryInterface adds a reference, which m_pBrowserApp owns until ReleaseBrowser; the pointer
    // from GetControlUnknown carries none.
    m_createResult = m_pSite->GetControlUnknown()->QueryInterface(IID_IWebBrowser2,
                                                                  reinterpret_cast<void**>(&m_pBrowserApp));
    if (FAILED(m_createResult)) {
        // Keeps ReleaseBrowser from releasing a pointer that was not obtained.
        m_pBrowserApp = nullptr;
        ReleaseBrowser();
        return FALSE;
    }
    IConnectionPointContainer* container = nullptr;
    // Events are optional: if the browser offers no connection point, the view is still created
    // and its two event handlers are simply not called.
    if (SUCCEEDED(m_pBrowserApp->QueryInterface(IID_IConnectionPointContainer,
                                                reinterpret_cast<void**>(&container)))) {
        IConnectionPoint* point = nullptr;
        if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point))) {
            m_pEvents = new CBrowserEventSink(this);
            // Zero marks that there is no connection, so ReleaseBrowser skips Unadvise but still
            // gives up the sink.
            if (FAILED(point->Advise(m_pEvents, &m_eventCookie))) m_eventCookie = 0;
            point->Release();
        }
        container->Release();
    }
    return TRUE;
}

// The order matters. The sink is detached first, so events raised during the teardown no longer
// reach the view; Unadvise needs the browser pointer and so comes before its release; the site
// closes the control last. Each pointer is nulled once released, which makes a second call
// harmless.
void CHtmlView::ReleaseBrowser()
{
    if (m_pEvents) {
        m_pEvents->Detach();
        if (m_eventCookie && m_pBrowserApp) {
            IConnectionPointContainer* container = nullptr;
            if (SUCCEEDED(m_pBrowserApp->QueryInterface(IID_IConnectionPointContainer,
                                                        reinterpret_cast<void**>(&container)))) {
                IConnectionPoint* point = nullptr;
                if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point))) {
                    point->Unadvise(m_eventCookie);
                    point->Release();
                }
                container->Release();
            }
        }
        // Drops the view's own reference; the sink deletes itself once the browser has dropped its
        // reference too.
        m_pEvents->Release();
        m_pEvents = nullptr;
        m_eventCookie = 0;
    }
    if (m_pBrowserApp) {
        m_pBrowserApp->Release();
        m_pBrowserApp = nullptr;
    }
    if (m_pSite) {
        m_pSite->Close();
        m_pSite->Release();
        m_pSite = nullptr;
    }
}

COleControlSite* CHtmlView::CreateControlSite() { return new COleControlSite(m_hWnd); }

HWND CHtmlView::GetBrowserWindow() const { return m_pSite ? m_pSite->GetControlWindow() : nullptr; }

// Only forwards, so an override that watches navigation can call Navigate2 to load a page without
// entering itself again.
void CHtmlView::Navigate(LPCSTR url, DWORD flags, LPCSTR targetFrame, LPCSTR headers, LPVOID postData,
                         DWORD postLength)
{
    Navigate2(url, flags, targetFrame, headers, postData, postLength);
}

void CHtmlView::Navigate2(LPCSTR url, DWORD flags, LPCSTR targetFrame, LPCSTR headers, LPVOID postData,
                          DWORD postLength)
{
    if (!m_pBrowserApp || !url) return;
    VARIANT address, flagsValue, target, post, head;
    // Arguments the caller leaves out stay VT_EMPTY, which the browser takes as not given.
    VariantInit(&address);
    VariantInit(&flagsValue);
    VariantInit(&target);
    VariantInit(&post);
    VariantInit(&head);
    address.vt = VT_BSTR;
    address.bstrVal = AnsiToBstr(url);
    flagsValue.vt = VT_I4;
    flagsValue.lVal = static_cast<LONG>(flags);
    if (targetFrame) {
        target.vt = VT_BSTR;
        target.bstrVal = AnsiToBstr(targetFrame);
    }
    if (headers) {
        head.vt = VT_BSTR;
        head.bstrVal = AnsiToBstr(headers);
    }
    // The browser expects the request body as a byte array in a variant. The data is copied, so
    // the caller's buffer may go once this returns; a null pointer or zero length sends no body.
    if (postData && postLength) {
        SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, postLength);
        if (bytes) {
            void* data = nullptr;
            SafeArrayAccessData(bytes, &data);
            memcpy(data, postData, postLength);
            SafeArrayUnaccessData(bytes);
            post.vt = VT_ARRAY | VT_UI1;
            post.parray = bytes;
        }
    }
    m_pBrowserApp->Navigate2(&address, &flagsValue, &target, &post, &head);
    // Frees the strings and the byte array made above; flagsValue holds a plain number and owns
    // nothing.
    VariantClear(&address);
    VariantClear(&target);
    VariantClear(&post);
    VariantClear(&head);
}

IDispatch* CHtmlView::GetHtmlDocument() const
{
    // Starts as null, so a call that succeeds without giving a document still answers null.
    IDispatch* document = nullptr;
    if (!m_pBrowserApp || FAILED(m_pBrowserApp->get_Document(&document))) return nullptr;
    return document;
}

CString CHtmlView::GetLocationURL() const
{
    BSTR address = nullptr;
    if (!m_pBrowserApp || FAILED(m_pBrowserApp->get_LocationURL(&address)) || !address) return CString();
    VARIANT value;
    // The variant only borrows the string: VariantToAnsi reads it without freeing it, and the
    // single release is the SysFreeString below.
    value.vt = VT_BSTR;
    value.bstrVal = address;
    CString text = VariantToAnsi(value);
    SysFreeString(address);
    return text;
}

void CHtmlView::OnDocumentComplete(LPCSTR) {}
void CHtmlView::OnDownloadComplete() {}

// S_FALSE says the host showed no menu, so the browser shows its own; S_OK would suppress it.
HRESULT CHtmlView::OnShowContextMenu(DWORD, LPPOINT, LPUNKNOWN, LPDISPATCH) { return S_FALSE; }
HRESULT CHtmlView::OnGetHostInfo(DOCHOSTUIINFO*) { return E_NOTIMPL; }
HRESULT CHtmlView::OnShowUI(DWORD, LPOLEINPLACEACTIVEOBJECT, LPOLECOMMANDTARGET, LPOLEINPLACEFRAME,
                            LPOLEINPLACEUIWINDOW)
{
    // Says the host put up no interface of its own, which leaves menus and toolbars to the
    // browser.
    return S_FALSE;
}
HRESULT CHtmlView::OnHideUI() { return S_OK; }
HRESULT CHtmlView::OnUpdateUI() { return S_OK; }
HRESULT CHtmlView::OnEnableModeless(BOOL) { return S_OK; }
HRESULT CHtmlView::OnDocWindowActivate(BOOL) { return S_OK; }
HRESULT CHtmlView::OnFrameWindowActivate(BOOL) { return S_OK; }
HRESULT CHtmlView::OnResizeBorder(LPCRECT, LPOLEINPLACEUIWINDOW, BOOL) { return S_OK; }
// The key counts as not handled, so the browser goes on to process it.
HRESULT CHtmlView::OnTranslateAccelerator(LPMSG, const GUID*, DWORD) { return S_FALSE; }
HRESULT CHtmlView::OnGetOptionKeyPath(LPOLESTR* key, DWORD)
{
    // The out pointer is cleared even though the answer is no, so the caller does not read a stray
    // value; the handlers below do the same.
    if (key) *key = nullptr;
    return S_FALSE;
}
HRESULT CHtmlView::OnGetDropTarget(LPDROPTARGET, LPDROPTARGET* target)
{
    if (target) *target = nullptr;
    return S_FALSE;
}
HRESULT CHtmlView::OnGetExternal(LPDISPATCH* external)
{
    if (external) *external = nullptr;
    return S_FALSE;
}
HRESULT CHtmlView::OnTranslateUrl(DWORD, OLECHAR*, OLECHAR** out)
{
    if (out) *out = nullptr;
    return S_FALSE;
}
HRESULT CHtmlView::OnFilterDataObject(LPDATAOBJECT, LPDATAOBJECT* out)
{
    if (out) *out = nullptr;
    return S_FALSE;
}

DROPEFFECT CHtmlView::OnDragEnter(IDataObject*, DWORD, POINT) { return DROPEFFECT_NONE; }
DROPEFFECT CHtmlView::OnDragOver(IDataObject*, DWORD, POINT) { return DROPEFFECT_NONE; }
void CHtmlView::OnDragLeave() {}
BOOL CHtmlView::OnDrop(IDataObject*, DROPEFFECT, POINT) { return FALSE; }

void CHtmlView::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A size message can arrive while the window is being created, before there is a browser; the
    // null window is then skipped.
    HWND browser = GetBrowserWindow();
    // SWP_NOZORDER makes the null insert-after window ignored, and SWP_NOACTIVATE keeps resizing
    // from taking the activation.
    if (browser) ::SetWindowPos(browser, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CHtmlView::OnDestroy()
{
    // The control's window lies inside this one, so the browser is shut down while this window
    // still exists.
    ReleaseBrowser();
    CWnd::OnDestroy();
}

// The view must therefore come from new, and nobody may use it after its window has gone.
void CHtmlView::PostNcDestroy() { delete this; }
