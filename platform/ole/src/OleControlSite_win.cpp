// The site lives as long as someone holds it: the container, and the control while it is not
// closed. Close runs the OLE shutdown in its usual order: in-place deactivation, close without
// saving, then the site is taken back from the control and the control released.
#include "platform/ole/OleControlSite.h"

#include <ocidl.h>

namespace {

// A storage laid out in the bytes that remain in state, over memory of its own: the caller's
// stream is only read.
HRESULT OpenStorageCopy(IStream* state, IStorage** storage)
{
    *storage = nullptr;
    ILockBytes* bytes = nullptr;
    // The byte array owns its memory (TRUE), so the last Release of bytes frees both, on the
    // failing paths too.
    HRESULT hr = CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes);
    if (FAILED(hr)) return hr;
    ULARGE_INTEGER offset{};
    char buffer[4096];
    ULONG read = 0;
    // A read may return less than the buffer; only a successful read of 0 bytes ends the copy. A
    // state of 5000 bytes can arrive as 4096, then 904, then 0, with offset at 5000. hr leaves the
    // loop as the result of the last Read or WriteAt.
    while (SUCCEEDED(hr = state->Read(buffer, sizeof buffer, &read)) && read > 0) {
        ULONG written = 0;
        hr = bytes->WriteAt(offset, buffer, read, &written);
        // A short write that reports success would leave a damaged copy, so it is turned into a
        // failure.
        if (SUCCEEDED(hr) && written != read) hr = STG_E_WRITEFAULT;
        if (FAILED(hr)) break;
        offset.QuadPart += read;
    }
    if (SUCCEEDED(hr))
        hr = StgOpenStorageOnILockBytes(bytes, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, storage);
    bytes->Release();
    return hr;
}

}  // namespace

COleControlSite::COleControlSite(HWND container) : m_container(container) {}

COleControlSite::~COleControlSite() { Close(); }

// With no key the object comes straight from COM. With a key it must come through IClassFactory2,
// and a class whose factory lacks that interface fails here; there is no second try without the
// key.
HRESULT COleControlSite::CreateObject(REFCLSID clsid, BSTR licenseKey, IOleObject** object)
{
    if (!licenseKey)
        return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, reinterpret_cast<void**>(object));
    IClassFactory2* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory2,
                                  reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstanceLic(nullptr, nullptr, IID_IOleObject, licenseKey, reinterpret_cast<void**>(object));
    factory->Release();
    return hr;
}

// Gives the control its first state. Storage state needs IPersistStorage, stream state needs
// IPersistStreamInit, and a missing interface is an error in both cases. Without state the storage
// flag has no effect, and the control gets InitNew if it supports it.
HRESULT COleControlSite::LoadState(IOleObject* object, IStream* state, bool storage)
{
    if (state && storage) {
        IPersistStorage* persist = nullptr;
        HRESULT hr = object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist));
        if (FAILED(hr)) return hr;
        IStorage* saved = nullptr;
        hr = OpenStorageCopy(state, &saved);
        if (SUCCEEDED(hr)) hr = persist->Load(saved);
        if (saved) saved->Release();  // the control keeps its own reference when it needs one
        persist->Release();
        return hr;
    }
    IPersistStreamInit* persist = nullptr;
    if (FAILED(object->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist))))
        return state ? E_NOINTERFACE : S_OK;  // a control without stream state starts as it is
    const HRESULT hr = state ? persist->Load(state) : persist->InitNew();
    persist->Release();
    // A failed InitNew is ignored, whereas a failed Load is returned and makes CreateControl undo
    // the creation.
    return state ? hr : S_OK;
}

// Each step runs only if the one before it succeeded: create, set the site, load the state,
// activate. m_control is set before the later steps, so one Close can undo a failure in them.
BOOL COleControlSite::CreateControl(REFCLSID clsid, const RECT& rect, IStream* state, BSTR licenseKey,
                                    bool stateIsStorage)
{
    // With a control in place the call is refused before m_rect or m_lastResult changes.
    if (m_control) return FALSE;
    m_rect = rect;
    IOleObject* object = nullptr;
    m_lastResult = CreateObject(clsid, licenseKey, &object);
    if (FAILED(m_lastResult)) return FALSE;
    m_control = object;
    m_lastResult = object->SetClientSite(this);
    if (SUCCEEDED(m_lastResult)) m_lastResult = LoadState(object, state, stateIsStorage);
    // Activation calls back into this site, where GetWindowContext hands out m_rect, so m_rect has
    // to be set by now.
    if (SUCCEEDED(m_lastResult))
        m_lastResult = object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, m_container, &m_rect);
    if (FAILED(m_lastResult)) {
        // Close calls out to the control, so the cause is kept aside and put back for whoever
        // reads m_lastResult.
        const HRESULT failure = m_lastResult;
        Close();
        m_lastResult = failure;
        return FALSE;
    }
    return TRUE;
}

void COleControlSite::Close()
{
    IUnknown* control = m_control;
    if (!control) return;
    // Cleared before any call out: a nested Close then returns at once, and SetControlRect or
    // GetControlWindow called from the control find nothing to act on. The local pointer carries
    // the reference until the last Release.
    m_control = nullptr;
    AddRef();  // the control may drop the last outside reference while it closes
    IOleInPlaceObject* inPlace = nullptr;
    if (SUCCEEDED(control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)))) {
        inPlace->InPlaceDeactivate();
        inPlace->Release();
    }
    IOleObject* object = nullptr;
    if (SUCCEEDED(control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)))) {
        object->Close(OLECLOSE_NOSAVE);
        // Takes back the control's reference on this site; otherwise site and control could keep
        // each other alive.
        object->SetClientSite(nullptr);
        object->Release();
    }
    control->Release();
    // This may delete the site, so no member may be touched after it.
    Release();
}

HWND COleControlSite::GetControlWindow() const
{
    if (!m_control) return nullptr;
    IOleWindow* window = nullptr;
    HWND hwnd = nullptr;
    if (SUCCEEDED(m_control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&window)))) {
        if (FAILED(window->GetWindow(&hwnd))) hwnd = nullptr;
        window->Release();
    }
    return hwnd;
}

void COleControlSite::SetControlRect(const RECT& rect)
{
    m_rect = rect;
    IOleInPlaceObject* inPlace = nullptr;
    if (m_control &&
        SUCCEEDED(m_control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)))) {
        inPlace->SetObjectRects(&m_rect, &m_rect);
        inPlace->Release();
    }
}

HRESULT COleControlSite::QueryExtraInterface(REFIID, void** out)
{
    *out = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP COleControlSite::QueryInterface(REFIID iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // Several bases carry an IUnknown, so the cast names one of them; using the same one each time
    // keeps the IUnknown pointer stable, by which COM compares objects.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
        *out = static_cast<IOleClientSite*>(this);
    } else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite)) {
        *out = static_cast<IOleInPlaceSite*>(this);
    } else if (IsEqualIID(iid, IID_IOleInPlaceUIWindow) || IsEqualIID(iid, IID_IOleInPlaceFrame)) {
        *out = static_cast<IOleInPlaceFrame*>(this);
    } else {
        // Returned without the AddRef below, so whoever supplies a pointer there must add the
        // reference itself.
        return QueryExtraInterface(iid, out);
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) COleControlSite::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }

STDMETHODIMP_(ULONG) COleControlSite::Release()
{
    const LONG left = InterlockedDecrement(&m_refs);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP COleControlSite::SaveObject() { return S_OK; }
STDMETHODIMP COleControlSite::GetMoniker(DWORD, DWORD, IMoniker** moniker)
{
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
}
STDMETHODIMP COleControlSite::GetContainer(IOleContainer** container)
{
    if (container) *container = nullptr;
    return E_NOINTERFACE;
}
STDMETHODIMP COleControlSite::ShowObject() { return S_OK; }
STDMETHODIMP COleControlSite::OnShowWindow(BOOL) { return S_OK; }
STDMETHODIMP COleControlSite::RequestNewObjectLayout() { return E_NOTIMPL; }

// Answers for both the in-place site and the frame, as both interfaces inherit this method; the
// control gets the same parent window from either.
STDMETHODIMP COleControlSite::GetWindow(HWND* window)
{
    if (!window) return E_POINTER;
    *window = m_container;
    return S_OK;
}
STDMETHODIMP COleControlSite::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

// Anything but S_OK here would stop the activation started by CreateControl.
STDMETHODIMP COleControlSite::CanInPlaceActivate() { return S_OK; }
STDMETHODIMP COleControlSite::OnInPlaceActivate() { return S_OK; }
STDMETHODIMP COleControlSite::OnUIActivate() { return S_OK; }

STDMETHODIMP COleControlSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                               LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info)
{
    if (frame) {
        *frame = this;
        AddRef();
    }
    // There is no separate document window: null tells the control that the frame serves as both.
    if (document) *document = nullptr;
    if (position) *position = m_rect;
    if (clip) *clip = m_rect;
    if (info) {
        info->fMDIApp = FALSE;
        info->hwndFrame = ::GetAncestor(m_container, GA_ROOT);
        info->haccel = nullptr;
        info->cAccelEntries = 0;
    }
    return S_OK;
}

STDMETHODIMP COleControlSite::Scroll(SIZE) { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::OnUIDeactivate(BOOL) { return S_OK; }
STDMETHODIMP COleControlSite::OnInPlaceDeactivate() { return S_OK; }
STDMETHODIMP COleControlSite::DiscardUndoState() { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::DeactivateAndUndo() { return E_NOTIMPL; }
// Whatever rectangle the control asks for is granted and sent back to it through SetObjectRects.
STDMETHODIMP COleControlSite::OnPosRectChange(LPCRECT position)
{
    if (position) SetControlRect(*position);
    return S_OK;
}

// The frame grants no border space, so a control has no place for toolbars of its own here.
STDMETHODIMP COleControlSite::GetBorder(LPRECT) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP COleControlSite::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP COleControlSite::SetBorderSpace(LPCBORDERWIDTHS) { return OLE_E_INVALIDRECT; }
STDMETHODIMP COleControlSite::SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) { return S_OK; }
STDMETHODIMP COleControlSite::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }
STDMETHODIMP COleControlSite::RemoveMenus(HMENU) { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::SetStatusText(LPCOLESTR) { return S_OK; }
STDMETHODIMP COleControlSite::EnableModeless(BOOL) { return S_OK; }
STDMETHODIMP COleControlSite::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }
