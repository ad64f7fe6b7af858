// CDocHostSite: the site of the browser control in a CQexHtmlView. Besides the control site's
// own interfaces it answers the browser's host questions (IDocHostUIHandler, IDocHostShowUI)
// by asking the view, and is the browser's security manager (IInternetSecurityManager, found
// through IServiceProvider). Windows only.
#pragma once

#include <windows.h>
#include <mshtmhst.h>
#include <servprov.h>
#include <urlmon.h>

#include "platform/ole/OleControlSite.h"

class CQexHtmlView;

class CDocHostSite : public COleControlSite {
public:
    // The view must outlive the site's use: the view closes the site when it lets its browser go.
    explicit CDocHostSite(CQexHtmlView* view);
    // The view is going: later calls from the browser get the answers of a site without a view.
    void DetachView() { m_view = nullptr; }

protected:
    HRESULT QueryExtraInterface(REFIID iid, void** out) override;

private:
    // Each nested interface shares the site's reference count and identity.
    template <typename Interface>
    class CNested : public Interface {
    public:
        explicit CNested(CDocHostSite* site) : m_site(site) {}
        STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return m_site->QueryInterface(iid, out); }
        STDMETHODIMP_(ULONG) AddRef() override { return m_site->AddRef(); }
        STDMETHODIMP_(ULONG) Release() override { return m_site->Release(); }

    protected:
        CDocHostSite* m_site;
    };

    class CShowUI : public CNested<IDocHostShowUI> {
    public:
        using CNested::CNested;
        STDMETHODIMP ShowMessage(HWND window, LPOLESTR text, LPOLESTR caption, DWORD type, LPOLESTR helpFile,
                                 DWORD helpContext, LRESULT* result) override;
        STDMETHODIMP ShowHelp(HWND window, LPOLESTR helpFile, UINT command, DWORD data, POINT point,
                              IDispatch* hit) override;
    };

    class CUIHandler : public CNested<IDocHostUIHandler> {
    public:
        using CNested::CNested;
        STDMETHODIMP ShowContextMenu(DWORD id, POINT* point, IUnknown* target, IDispatch* object) override;
        STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override;
        STDMETHODIMP ShowUI(DWORD id, IOleInPlaceActiveObject* active, IOleCommandTarget* target,
                            IOleInPlaceFrame* frame, IOleInPlaceUIWindow* document) override;
        STDMETHODIMP HideUI() override;
        STDMETHODIMP UpdateUI() override;
        STDMETHODIMP EnableModeless(BOOL enable) override;
        STDMETHODIMP OnDocWindowActivate(BOOL activate) override;
        STDMETHODIMP OnFrameWindowActivate(BOOL activate) override;
        STDMETHODIMP ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) override;
        STDMETHODIMP TranslateAccelerator(LPMSG message, const GUID* group, DWORD command) override;
        STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD reserved) override;
        STDMETHODIMP GetDropTarget(IDropTarget* browserTarget, IDropTarget** target) override;
        STDMETHODIMP GetExternal(IDispatch** external) override;
        STDMETHODIMP TranslateUrl(DWORD translate, LPWSTR in, LPWSTR* out) override;
        STDMETHODIMP FilterDataObject(IDataObject* in, IDataObject** out) override;
    };

    class CSecurityManager : public CNested<IInternetSecurityManager> {
    public:
        using CNested::CNested;
        STDMETHODIMP SetSecuritySite(IInternetSecurityMgrSite* site) override;
        STDMETHODIMP GetSecuritySite(IInternetSecurityMgrSite** site) override;
        STDMETHODIMP MapUrlToZone(LPCWSTR url, DWORD* zone, DWORD flags) override;
        STDMETHODIMP GetSecurityId(LPCWSTR url, BYTE* id, DWORD* size, DWORD_PTR reserved) override;
        STDMETHODIMP ProcessUrlAction(LPCWSTR url, DWORD action, BYTE* policy, DWORD policySize, BYTE* context,
                                      DWORD contextSize, DWORD flags, DWORD reserved) override;
        STDMETHODIMP QueryCustomPolicy(LPCWSTR url, REFGUID key, BYTE** policy, DWORD* policySize, BYTE* context,
                                       DWORD contextSize, DWORD reserved) override;
        STDMETHODIMP SetZoneMapping(DWORD zone, LPCWSTR pattern, DWORD flags) override;
        STDMETHODIMP GetZoneMappings(DWORD zone, IEnumString** patterns, DWORD flags) override;
    };

    class CServiceProvider : public CNested<IServiceProvider> {
    public:
        using CNested::CNested;
        STDMETHODIMP QueryService(REFGUID service, REFIID iid, void** out) override;
    };

    CQexHtmlView* m_view;
    CShowUI m_showUI;
    CUIHandler m_uiHandler;
    CSecurityManager m_securityManager;
    CServiceProvider m_serviceProvider;
};
