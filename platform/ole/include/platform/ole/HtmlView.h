// CHtmlView: a window that hosts the WebBrowser control, forwards the browser's events and
// host questions to virtual handlers, and offers the browser's common calls. Windows only.
#pragma once

#include <windows.h>
#include <exdisp.h>
#include <mshtmhst.h>

#include "platform/CString.h"
#include "platform/ole/OleControlSite.h"
#include "platform/ole/OleDropTarget.h"
#include "platform/win/Wnd.h"

class CBrowserEventSink;

// Lifetime: Create makes the view window and the browser control inside it; WM_DESTROY lets
// the browser go (events disconnected, control closed, site released). PostNcDestroy deletes
// the object, as views do; a class whose owner deletes it overrides PostNcDestroy. The thread
// must have initialised OLE (OleInitialize) before Create.
class CHtmlView : public CWnd, public IDropHandler {
public:
    CHtmlView();
    ~CHtmlView() override;

    // The view as a window (className and windowName may be null), then the browser control
    // over its client area. FALSE, with no window left, when either fails; the browser's
    // failure is in GetCreateResult.
    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Called by the owner once the view is placed; nothing here.
    virtual void OnInitialUpdate() {}

    // Browser calls; each does nothing (or answers empty) without a browser. Navigate is where
    // every navigation of a class begins, so a class can watch or redirect it.
    virtual void Navigate(LPCSTR url, DWORD flags = 0, LPCSTR targetFrame = nullptr, LPCSTR headers = nullptr,
                  LPVOID postData = nullptr, DWORD postLength = 0);
    void Navigate2(LPCSTR url, DWORD flags = 0, LPCSTR targetFrame = nullptr, LPCSTR headers = nullptr,
                   LPVOID postData = nullptr, DWORD postLength = 0);
    // The loaded document's dispatch with a reference added, or null.
    IDispatch* GetHtmlDocument() const;
    CString GetLocationURL() const;
    IWebBrowser2* GetBrowser() const { return m_pBrowserApp; }
    // The browser control's window, or null.
    HWND GetBrowserWindow() const;
    HRESULT GetCreateResult() const { return m_createResult; }

    // Browser events.
    virtual void OnDocumentComplete(LPCSTR url);
    virtual void OnDownloadComplete();

    // Host questions (IDocHostUIHandler of a site that asks the view); the defaults let the
    // browser do as it would on its own.
    virtual HRESULT OnShowContextMenu(DWORD id, LPPOINT point, LPUNKNOWN commandTarget, LPDISPATCH object);
    virtual HRESULT OnGetHostInfo(DOCHOSTUIINFO* info);
    virtual HRESULT OnShowUI(DWORD id, LPOLEINPLACEACTIVEOBJECT active, LPOLECOMMANDTARGET target,
                             LPOLEINPLACEFRAME frame, LPOLEINPLACEUIWINDOW document);
    virtual HRESULT OnHideUI();
    virtual HRESULT OnUpdateUI();
    virtual HRESULT OnEnableModeless(BOOL enable);
    virtual HRESULT OnDocWindowActivate(BOOL activate);
    virtual HRESULT OnFrameWindowActivate(BOOL activate);
    virtual HRESULT OnResizeBorder(LPCRECT border, LPOLEINPLACEUIWINDOW window, BOOL frameWindow);
    virtual HRESULT OnTranslateAccelerator(LPMSG message, const GUID* group, DWORD command);
    virtual HRESULT OnGetOptionKeyPath(LPOLESTR* key, DWORD reserved);
    virtual HRESULT OnGetDropTarget(LPDROPTARGET browserTarget, LPDROPTARGET* target);
    virtual HRESULT OnGetExternal(LPDISPATCH* external);
    virtual HRESULT OnTranslateUrl(DWORD translate, OLECHAR* in, OLECHAR** out);
    virtual HRESULT OnFilterDataObject(LPDATAOBJECT in, LPDATAOBJECT* out);

    // Drag and drop over the view: refused unless a class says otherwise.
    DROPEFFECT OnDragEnter(IDataObject* data, DWORD keyState, POINT point) override;
    DROPEFFECT OnDragOver(IDataObject* data, DWORD keyState, POINT point) override;
    void OnDragLeave() override;
    BOOL OnDrop(IDataObject* data, DROPEFFECT effect, POINT point) override;

protected:
    // The site the browser control is created in; a class that answers more of the browser's
    // host interfaces returns its own. The view holds the one reference it gets.
    virtual COleControlSite* CreateControlSite();
    // Sizes the browser control to the client area.
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    // Releases the browser: events, automation pointer, control and site.
    void ReleaseBrowser();

    IWebBrowser2* m_pBrowserApp = nullptr;
    COleControlSite* m_pSite = nullptr;

private:
    BOOL CreateBrowser();
    friend class CBrowserEventSink;

    CBrowserEventSink* m_pEvents = nullptr;
    DWORD m_eventCookie = 0;
    HRESULT m_createResult = S_OK;
};
