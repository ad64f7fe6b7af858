// CWebBrowser: a plain window wrapper of the WebBrowser ActiveX control; each member calls the
// control's automation member of the same name through its dispatch interface.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "platform/CString.h"
#include "platform/win/Wnd.h"
#include "sharedviews/SharedViewsApi.h"

class COleControlSite;
struct CCreateContext;

// The window is the control's own; DestroyWindow (and the destructor) close the control. A
// member called without a control, or failing in the control, does nothing and answers 0,
// FALSE, null or an empty text.
class BRENNOMASTIC_API CWebBrowser : public CWnd {
public:
    CWebBrowser();
    ~CWebBrowser() override;

    // The WebBrowser control's class id.
    static const GUID& GetClsid();

    // Creates the control in parent over rect with the given id; WS_VISIBLE shows it. className
    // and context are not used.
    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        CCreateContext* context = nullptr);
    // The same, starting the control from its persisted state in persist and creating it with a
    // licence key when given. With storage the bytes of persist (from its current position)
    // are a structured storage, loaded as the control's storage; else they are its stream
    // state. State the control does not take fails the creation, and nothing is left.
    BOOL Create(LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, IStream* persist = nullptr,
                BOOL storage = FALSE, BSTR licenseKey = nullptr);
    BOOL DestroyWindow() override;

    void GoBack();
    void GoForward();
    void GoHome();
    void GoSearch();
    void Navigate(LPCSTR url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData, VARIANT* headers);
    void Refresh();
    void Refresh2(VARIANT* level);
    void Stop();
    LPDISPATCH get_Application();
    LPDISPATCH get_Parent();
    LPDISPATCH get_Container();
    LPDISPATCH get_Document();
    BOOL get_TopLevelContainer();
    CString get_Type();
    long get_Left();
    void put_Left(long value);
    long get_Top();
    void put_Top(long value);
    long get_Width();
    void put_Width(long value);
    long get_Height();
    void put_Height(long value);
    CString get_LocationName();
    CString get_LocationURL();
    BOOL get_Busy();
    void Quit();
    void ClientToWindow(long* cx, long* cy);
    void PutProperty(LPCSTR property, const VARIANT& value);
    VARIANT GetProperty(LPCSTR property);
    CString get_Name();
    LONG_PTR get_HWND();
    CString get_FullName();
    CString get_Path();
    BOOL get_Visible();
    void put_Visible(BOOL value);
    BOOL get_StatusBar();
    void put_StatusBar(BOOL value);
    CString get_StatusText();
    void put_StatusText(LPCSTR value);
    long get_ToolBar();
    void put_ToolBar(long value);
    BOOL get_MenuBar();
    void put_MenuBar(BOOL value);
    BOOL get_FullScreen();
    void put_FullScreen(BOOL value);
    void Navigate2(VARIANT* url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData, VARIANT* headers);
    long QueryStatusWB(long command);
    void ExecWB(long command, long option, VARIANT* in, VARIANT* out);
    void ShowBrowserBar(VARIANT* clsid, VARIANT* show, VARIANT* size);
    long get_ReadyState();
    BOOL get_Offline();
    void put_Offline(BOOL value);
    BOOL get_Silent();
    void put_Silent(BOOL value);
    BOOL get_RegisterAsBrowser();
    void put_RegisterAsBrowser(BOOL value);
    BOOL get_RegisterAsDropTarget();
    void put_RegisterAsDropTarget(BOOL value);
    BOOL get_TheaterMode();
    void put_TheaterMode(BOOL value);
    BOOL get_AddressBar();
    void put_AddressBar(BOOL value);
    BOOL get_Resizable();
    void put_Resizable(BOOL value);

private:
    // Calls the member id with arguments given first to last; the result in result when asked.
    bool InvokeHelper(DISPID id, WORD flags, VARIANT* result, const VARIANT* args, UINT count);
    VARIANT Get(DISPID id, VARTYPE type);
    void Put(DISPID id, const VARIANT& value);
    void Call(DISPID id, const VARIANT* args = nullptr, UINT count = 0);
    long GetLong(DISPID id);
    BOOL GetBool(DISPID id);
    CString GetText(DISPID id);
    LPDISPATCH GetDispatch(DISPID id);
    void PutLong(DISPID id, long value);
    void PutBool(DISPID id, BOOL value);

    COleControlSite* m_pSite = nullptr;
};
