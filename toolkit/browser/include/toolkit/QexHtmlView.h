// CQexHtmlView: the browser view of the hall's panes and the login view's web dialogs: what
// the browser may do, the script bridge both ways (window.external for the service's own
// pages, page functions called by name), and the width calls on resize. Windows only.
#pragma once

#include <windows.h>
#include <mshtml.h>

#include <vector>

#include "platform/CString.h"
#include "platform/ole/DispatchTable.h"
#include "platform/ole/HtmlView.h"
#include "toolkit/MyOleDropTarget.h"
#include "toolkit/SiteAllowList.h"

// Lifetime: in view mode (the default) the view deletes itself when its window is gone; a
// view made by CreateChild or CreateFromControl is deleted by its owner after its window.
// Everything runs on the user-interface thread.
class CQexHtmlView : public CHtmlView {
public:
    // viewMode: see the class comment. plainResize: WM_SIZE sizes the browser to the plain
    // client area and calls no page function (the login view's dialogs).
    explicit CQexHtmlView(bool viewMode = true, bool plainResize = false);
    ~CQexHtmlView() override;

    // The service's own sites, for every view of this library: only their pages get
    // window.external and may call page functions. Until it is given, no page may.
    static void SetTrustedSites(const CSiteAllowList& sites);
    static const CSiteAllowList& GetTrustedSites();

    // A visible child view over rect; view mode off.
    BOOL CreateChild(const RECT& rect, CWnd* parent, UINT id);
    // Replaces the dialog's placeholder control id with the view (same rectangle and id), sizes
    // the browser to the dialog's client area and runs OnInitialUpdate; view mode off. FALSE
    // when the control is missing or creation fails.
    BOOL CreateFromControl(UINT id, CWnd* dialog);

    void SetContextMenuMode(int mode) { m_nContextMenuMode = mode; }
    void SetHostFlags(DWORD flags) { m_dwHostFlags = flags; }
    void SetAlertTitle(const char* title) { m_strAlertTitle = title; }
    void SetFirstWatchedAddress(const char* address) { m_strFirstWatched = address; }
    void SetSecondWatchedAddress(const char* address) { m_strSecondWatched = address; }
    bool IsDownloadComplete() const { return m_bDownloadComplete; }
    bool IsLoaded() const { return m_bLoaded; }

    // Calls the page function name with string arguments (first to last); the page's answer
    // goes to result when one is asked (an out value: what it held is not freed; empty after a
    // failure). FALSE, logged, when there is no document, the name is unknown or the call fails.
    BOOL CallJScript(const CString& name, const std::vector<CString>& args, VARIANT* result = nullptr);
    BOOL CallJScriptArg(const CString& name, const CString& arg);
    // The cached document's script object, with a reference added; FALSE without a document.
    BOOL GetJScript(IDispatch*& script);
    // The system's text for a result code, or "FormatMessage Netive Error".
    static CString GetSystemErrorText(HRESULT code);
    // Caches the loaded page's document (the browser's, or the one given); logged on failure.
    void CacheHtmlDocument();
    void CacheHtmlDocument(IDispatch* document);

    // The view's own dispatch interface (window.external), with a reference added on asking.
    IDispatch* GetIDispatch(BOOL addRef);

    BOOL PreTranslateMessage(MSG* msg) override;

    void OnDocumentComplete(LPCSTR url) override;
    void OnDownloadComplete() override;
    HRESULT OnShowContextMenu(DWORD id, LPPOINT point, LPUNKNOWN commandTarget, LPDISPATCH object) override;
    HRESULT OnGetExternal(LPDISPATCH* external) override;
    HRESULT OnGetHostInfo(DOCHOSTUIINFO* info) override;
    HRESULT OnGetDropTarget(LPDROPTARGET browserTarget, LPDROPTARGET* target) override;
    // A page's alert or confirm; the browser's default caption becomes the alert title.
    virtual HRESULT OnShowMessage(HWND window, LPOLESTR text, LPOLESTR caption, DWORD type, LPOLESTR helpFile,
                                  DWORD helpContext, LRESULT* result);
    // Context-menu mode 3 outside a text selection: S_OK (no menu) unless a class decides.
    virtual HRESULT OnCustomContextMenu(LPPOINT point, LPUNKNOWN commandTarget, LPDISPATCH object);

    // The view's drop target, for the site and tests.
    CMyOleDropTarget& GetDropTargetWrapper() { return m_dropTarget; }

protected:
    // A page function of window.external, for derived views: dispatch ids follow the order of
    // adding, from 1.
    DISPID AddPageFunction(const char* name, int argumentCount, bool hasResult, PageFunction function);
    // The address of the page now shown, checked against the trusted sites.
    virtual CString GetPageAddress() const;
    // The alert box; returns the button pressed.
    virtual int ShowMessageBox(const char* text, const char* caption, UINT type);
    bool IsPageTrusted() const;

    COleControlSite* CreateControlSite() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    int OnCreate(LPCREATESTRUCTA cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void PostNcDestroy() override;

    int m_nContextMenuMode = 1;
    CString m_strAlertTitle;
    DWORD m_dwHostFlags = 0x40004;
    bool m_bViewMode;
    bool m_bPlainResize;
    IHTMLDocument2* m_pDocument = nullptr;
    CMyOleDropTarget m_dropTarget;
    bool m_bDownloadComplete = false;
    bool m_bLoaded = false;
    CString m_strFirstWatched;
    CString m_strSecondWatched;
    bool m_bFirstWatchedShown = false;
    bool m_bSecondWatchedShown = false;

private:
    BOOL CreateLogged(const RECT& rect, CWnd* parent, UINT id);
    void ReleaseDocument();
    void TellPageWidth(int width);

    CDispatchTable* m_pDispatch;
};
