// Each member goes through the control's IDispatch with the member's dispatch id, as a wrapper
// made from the control's type library would. Failures are answered with empty results: no
// exception leaves the library.
#include "sharedviews/WebBrowser.h"

#include <exdisp.h>


#include "platform/ole/DispatchTable.h"
#include "platform/ole/OleControlSite.h"

namespace {

// Dispatch ids of the WebBrowser control's automation members.
enum : DISPID {
    // The negative ids are standard ones shared by automation controls, and 0 is the default
    // member. The control finds its members by these numbers, so they must not be renumbered.
    kGoBack = 100, kGoForward = 101, kGoHome = 102, kGoSearch = 103, kNavigate = 104, kRefresh = -550,
    kRefresh2 = 105, kStop = 106, kApplication = 200, kParent = 201, kContainer = 202, kDocument = 203,
    kTopLevelContainer = 204, kType = 205, kLeft = 206, kTop = 207, kWidth = 208, kHeight = 209,
    kLocationName = 210, kLocationURL = 211, kBusy = 212, kQuit = 300, kClientToWindow = 301,
    kPutProperty = 302, kGetProperty = 303, kName = 0, kHwnd = -515, kFullName = 400, kPath = 401,
    kVisible = 402, kStatusBar = 403, kStatusText = 404, kToolBar = 405, kMenuBar = 406, kFullScreen = 407,
    kNavigate2 = 500, kQueryStatusWB = 501, kExecWB = 502, kShowBrowserBar = 503, kReadyState = -525,
    kOffline = 550, kSilent = 551, kRegisterAsBrowser = 552, kRegisterAsDropTarget = 553, kTheaterMode = 554,
    kAddressBar = 555, kResizable = 556,
};

// Holds a plain number and owns no memory, so the result needs no VariantClear.
VARIANT Long(long value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT Bool(BOOL value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    // Automation's true is -1, not 1, so a BOOL such as 1 or 5 has to be translated rather than
    // copied.
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

// Allocates a BSTR that belongs to the caller, who must release it with VariantClear after the
// call.
VARIANT Text(LPCSTR text)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = AnsiToBstr(text);
    return v;
}

// A VARIANT* argument, passed by reference; a null one as an omitted optional argument.
VARIANT ByRef(VARIANT* value)
{
    VARIANT v;
    VariantInit(&v);
    if (value) {
        // The control gets the address of the caller's variant and can write an answer into it, so
        // the variant must live until the call returns.
        v.vt = VT_VARIANT | VT_BYREF;
        v.pvarVal = value;
    } else {
        v.vt = VT_ERROR;
        v.scode = DISP_E_PARAMNOTFOUND;
    }
    return v;
}

// Passes the caller's own variable, which the control may read and overwrite during the call.
VARIANT LongRef(long* value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4 | VT_BYREF;
    v.plVal = reinterpret_cast<LONG*>(value);
    return v;
}

}  // namespace

CWebBrowser::CWebBrowser() = default;

// Closes and releases the site if the control is still there.
CWebBrowser::~CWebBrowser() { DestroyWindow(); }

const GUID& CWebBrowser::GetClsid() { return CLSID_WebBrowser; }

// The class name and the create context play no part; the overload below does the work.
BOOL CWebBrowser::Create(LPCSTR, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                         CCreateContext*)
{
    return Create(windowName, style, rect, parent, id);
}

// Hosts the control in a site on the parent's window and attaches this object to the control's
// window. One object holds one control at a time, and the parent must already have a window. On
// failure the site is given up again and m_pSite is null, so Create can be called anew.
BOOL CWebBrowser::Create(LPCSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id, IStream* persist,
                         BOOL storage, BSTR licenseKey)
{
    if (m_hWnd || m_pSite || !parent || !parent->m_hWnd) return FALSE;
    m_pSite = new COleControlSite(parent->m_hWnd);
    HWND control = nullptr;
    if (m_pSite->CreateControl(CLSID_WebBrowser, rect, persist, licenseKey, storage != FALSE))
        control = m_pSite->GetControlWindow();
    // Covers three failures in one place: the control was not made, it has no window, or the
    // window could not be attached.
    if (!control || !Attach(control)) {
        m_pSite->Close();
        m_pSite->Release();
        m_pSite = nullptr;
        return FALSE;
    }
    ::SetWindowLongPtrA(control, GWLP_ID, static_cast<LONG_PTR>(id));
    ::ShowWindow(control, (style & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
    return TRUE;
}

BOOL CWebBrowser::DestroyWindow()
{
    // Without a site there is no control, so the base class handles the window. A second call
    // after a successful one also ends here.
    if (!m_pSite) return CWnd::DestroyWindow();
    // The handle is let go before the site is closed, so this object does not keep the window of a
    // control that is going away.
    Detach();
    m_pSite->Close();
    m_pSite->Release();
    m_pSite = nullptr;
    return TRUE;
}

// The one path to the control, used by property reads, property writes and method calls alike. It
// returns false when there is no control, no IDispatch or the call fails, and then leaves *result
// untouched; callers therefore initialise it first.
bool CWebBrowser::InvokeHelper(DISPID id, WORD flags, VARIANT* result, const VARIANT* args, UINT count)
{
    IUnknown* control = m_pSite ? m_pSite->GetControlUnknown() : nullptr;
    IDispatch* dispatch = nullptr;
    if (!control || FAILED(control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) return false;
    // DISPPARAMS holds the arguments last first.
    VARIANT reversed[5];
    // ExecWB's command, option, in, out are sent as out, in, option, command. The array has five
    // places, which the navigation calls fill, so a member with more arguments needs a larger one.
    // The copies are shallow: strings still belong to the caller and are not cleared here.
    for (UINT i = 0; i < count; ++i) reversed[i] = args[count - 1 - i];
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{count ? reversed : nullptr, nullptr, count, 0};
    // Automation requires the new value of a property to be passed as a named argument with this
    // special id.
    if (flags == DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &put;
        params.cNamedArgs = 1;
    }
    VARIANT answer;
    VariantInit(&answer);
    const HRESULT hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &answer, nullptr, nullptr);
    dispatch->Release();
    // On success any string or object in the answer passes to the caller; an answer nobody takes
    // is cleared here, or it would leak.
    if (SUCCEEDED(hr) && result) {
        *result = answer;
    } else {
        VariantClear(&answer);
    }
    return SUCCEEDED(hr);
}

// Reads a property and converts it to the wanted type; VT_EMPTY asks for the value as the control
// gave it. Any failure yields an empty variant, so the typed readers below test vt before using
// the value. The caller owns the result.
VARIANT CWebBrowser::Get(DISPID id, VARTYPE type)
{
    VARIANT value;
    VariantInit(&value);
    if (!InvokeHelper(id, DISPATCH_PROPERTYGET, &value, nullptr, 0) ||
        (type != VT_EMPTY && FAILED(VariantChangeType(&value, &value, 0, type)))) {
        VariantClear(&value);
    }
    return value;
}

// The outcome is dropped: a refused write or a missing control passes silently. Call does the same
// for methods.
void CWebBrowser::Put(DISPID id, const VARIANT& value) { InvokeHelper(id, DISPATCH_PROPERTYPUT, nullptr, &value, 1); }

void CWebBrowser::Call(DISPID id, const VARIANT* args, UINT count) { InvokeHelper(id, DISPATCH_METHOD, nullptr, args, count); }

// A failed read also gives 0, so the caller cannot tell it from a property that is 0.
long CWebBrowser::GetLong(DISPID id)
{
    VARIANT v = Get(id, VT_I4);
    return v.vt == VT_I4 ? v.lVal : 0;
}

BOOL CWebBrowser::GetBool(DISPID id)
{
    VARIANT v = Get(id, VT_BOOL);
    return v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE;
}

CString CWebBrowser::GetText(DISPID id)
{
    VARIANT v = Get(id, VT_BSTR);
    CString text = v.vt == VT_BSTR ? VariantToAnsi(v) : CString();
    // The CString is made first, then the BSTR is released.
    VariantClear(&v);
    return text;
}

// The variant is deliberately not cleared, since that would release the object being returned. The
// caller must call Release on it; null means that nothing was obtained.
LPDISPATCH CWebBrowser::GetDispatch(DISPID id)
{
    VARIANT v = Get(id, VT_DISPATCH);
    return v.vt == VT_DISPATCH ? v.pdispVal : nullptr;  // the reference goes to the caller
}

void CWebBrowser::PutLong(DISPID id, long value) { Put(id, Long(value)); }

void CWebBrowser::PutBool(DISPID id, BOOL value) { Put(id, Bool(value)); }

void CWebBrowser::GoBack() { Call(kGoBack); }
void CWebBrowser::GoForward() { Call(kGoForward); }
void CWebBrowser::GoHome() { Call(kGoHome); }
void CWebBrowser::GoSearch() { Call(kGoSearch); }

// Null pointers go out as omitted arguments, so a caller can pass just the address.
void CWebBrowser::Navigate(LPCSTR url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData, VARIANT* headers)
{
    VARIANT args[] = {Text(url), ByRef(flags), ByRef(targetFrameName), ByRef(postData), ByRef(headers)};
    Call(kNavigate, args, 5);
    // Only the address was allocated here; the other arguments point to the caller's variants.
    VariantClear(&args[0]);
}

void CWebBrowser::Refresh() { Call(kRefresh); }

void CWebBrowser::Refresh2(VARIANT* level)
{
    VARIANT arg = ByRef(level);
    Call(kRefresh2, &arg, 1);
}

void CWebBrowser::Stop() { Call(kStop); }
// This getter and the next three return a reference that the caller has to release.
LPDISPATCH CWebBrowser::get_Application() { return GetDispatch(kApplication); }
LPDISPATCH CWebBrowser::get_Parent() { return GetDispatch(kParent); }
LPDISPATCH CWebBrowser::get_Container() { return GetDispatch(kContainer); }
LPDISPATCH CWebBrowser::get_Document() { return GetDispatch(kDocument); }
BOOL CWebBrowser::get_TopLevelContainer() { return GetBool(kTopLevelContainer); }
CString CWebBrowser::get_Type() { return GetText(kType); }
long CWebBrowser::get_Left() { return GetLong(kLeft); }
void CWebBrowser::put_Left(long value) { PutLong(kLeft, value); }
long CWebBrowser::get_Top() { return GetLong(kTop); }
void CWebBrowser::put_Top(long value) { PutLong(kTop, value); }
long CWebBrowser::get_Width() { return GetLong(kWidth); }
void CWebBrowser::put_Width(long value) { PutLong(kWidth, value); }
long CWebBrowser::get_Height() { return GetLong(kHeight); }
void CWebBrowser::put_Height(long value) { PutLong(kHeight, value); }
CString CWebBrowser::get_LocationName() { return GetText(kLocationName); }
CString CWebBrowser::get_LocationURL() { return GetText(kLocationURL); }
BOOL CWebBrowser::get_Busy() { return GetBool(kBusy); }
void CWebBrowser::Quit() { Call(kQuit); }

// Both values go in and out: the control replaces the caller's size in place. If the call fails,
// nothing here changes them.
void CWebBrowser::ClientToWindow(long* cx, long* cy)
{
    VARIANT args[] = {LongRef(cx), LongRef(cy)};
    Call(kClientToWindow, args, 2);
}

// A method of the control that takes a name and a value, so it goes through Call, not Put. The
// value is lent for the call and stays the caller's; only the name's string is freed.
void CWebBrowser::PutProperty(LPCSTR property, const VARIANT& value)
{
    VARIANT args[] = {Text(property), value};
    Call(kPutProperty, args, 2);
    VariantClear(&args[0]);
}

// Takes a name argument, so it is invoked as a method and cannot use Get. The value comes back
// unconverted, empty on failure, and the caller must clear it.
VARIANT CWebBrowser::GetProperty(LPCSTR property)
{
    VARIANT name = Text(property);
    VARIANT value;
    VariantInit(&value);
    InvokeHelper(kGetProperty, DISPATCH_METHOD, &value, &name, 1);
    VariantClear(&name);
    return value;
}

CString CWebBrowser::get_Name() { return GetText(kName); }

LONG_PTR CWebBrowser::get_HWND()
{
    // Read without conversion, because forcing a 64-bit handle into VT_I4 could fail or lose bits.
    // Both integer widths are accepted below; another type gives 0.
    VARIANT v = Get(kHwnd, VT_EMPTY);
    LONG_PTR handle = 0;
    if (v.vt == VT_I8) handle = static_cast<LONG_PTR>(v.llVal);
    if (v.vt == VT_I4) handle = v.lVal;
    VariantClear(&v);
    return handle;
}

CString CWebBrowser::get_FullName() { return GetText(kFullName); }
CString CWebBrowser::get_Path() { return GetText(kPath); }
BOOL CWebBrowser::get_Visible() { return GetBool(kVisible); }
void CWebBrowser::put_Visible(BOOL value) { PutBool(kVisible, value); }
BOOL CWebBrowser::get_StatusBar() { return GetBool(kStatusBar); }
void CWebBrowser::put_StatusBar(BOOL value) { PutBool(kStatusBar, value); }
CString CWebBrowser::get_StatusText() { return GetText(kStatusText); }

void CWebBrowser::put_StatusText(LPCSTR value)
{
    VARIANT text = Text(value);
    Put(kStatusText, text);
    // Put only lends the string to the control, so it is freed here.
    VariantClear(&text);
}

// Handled as a number, unlike the BOOL properties around it.
long CWebBrowser::get_ToolBar() { return GetLong(kToolBar); }
void CWebBrowser::put_ToolBar(long value) { PutLong(kToolBar, value); }
BOOL CWebBrowser::get_MenuBar() { return GetBool(kMenuBar); }
void CWebBrowser::put_MenuBar(BOOL value) { PutBool(kMenuBar, value); }
BOOL CWebBrowser::get_FullScreen() { return GetBool(kFullScreen); }
void CWebBrowser::put_FullScreen(BOOL value) { PutBool(kFullScreen, value); }

// Takes the address as a variant by reference as well, so nothing is allocated here and nothing
// has to be cleared.
void CWebBrowser::Navigate2(VARIANT* url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                            VARIANT* headers)
{
    VARIANT args[] = {ByRef(url), ByRef(flags), ByRef(targetFrameName), ByRef(postData), ByRef(headers)};
    Call(kNavigate2, args, 5);
}

long CWebBrowser::QueryStatusWB(long command)
{
    VARIANT arg = Long(command);
    VARIANT value;
    VariantInit(&value);
    // The answer is converted to a number in place. 0 stands for a failed call or conversion, but
    // the control may also report 0 itself.
    if (!InvokeHelper(kQueryStatusWB, DISPATCH_METHOD, &value, &arg, 1) ||
        FAILED(VariantChangeType(&value, &value, 0, VT_I4)))
        return 0;
    return value.lVal;
}

// The control can write its answer through out; in and out may both be null and are then sent as
// omitted.
void CWebBrowser::ExecWB(long command, long option, VARIANT* in, VARIANT* out)
{
    VARIANT args[] = {Long(command), Long(option), ByRef(in), ByRef(out)};
    Call(kExecWB, args, 4);
}

void CWebBrowser::ShowBrowserBar(VARIANT* clsid, VARIANT* show, VARIANT* size)
{
    VARIANT args[] = {ByRef(clsid), ByRef(show), ByRef(size)};
    Call(kShowBrowserBar, args, 3);
}

long CWebBrowser::get_ReadyState() { return GetLong(kReadyState); }
BOOL CWebBrowser::get_Offline() { return GetBool(kOffline); }
void CWebBrowser::put_Offline(BOOL value) { PutBool(kOffline, value); }
BOOL CWebBrowser::get_Silent() { return GetBool(kSilent); }
void CWebBrowser::put_Silent(BOOL value) { PutBool(kSilent, value); }
BOOL CWebBrowser::get_RegisterAsBrowser() { return GetBool(kRegisterAsBrowser); }
void CWebBrowser::put_RegisterAsBrowser(BOOL value) { PutBool(kRegisterAsBrowser, value); }
BOOL CWebBrowser::get_RegisterAsDropTarget() { return GetBool(kRegisterAsDropTarget); }
void CWebBrowser::put_RegisterAsDropTarget(BOOL value) { PutBool(kRegisterAsDropTarget, value); }
BOOL CWebBrowser::get_TheaterMode() { return GetBool(kTheaterMode); }
void CWebBrowser::put_TheaterMode(BOOL value) { PutBool(kTheaterMode, value); }
BOOL CWebBrowser::get_AddressBar() { return GetBool(kAddressBar); }
void CWebBrowser::put_AddressBar(BOOL value) { PutBool(kAddressBar, value); }
BOOL CWebBrowser::get_Resizable() { return GetBool(kResizable); }
void CWebBrowser::put_Resizable(BOOL value) { PutBool(kResizable, value); }
