// Every call from the browser runs with this library as the resource module, since the view's
// answers (boxes, strings) come from its resources. Without a view (it is going) each call
// answers as a site that lets the browser do as it would on its own.
#include "toolkit/DocHostSite.h"

#include "platform/CodePage.h"
#include "platform/win/ResourceHandle.h"
#include "toolkit/QexHtmlView.h"

namespace {

HINSTANCE ThisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ThisModule), &module);
    return module;
}

// The one scripting action answered for the service's own sites; everything else, ActiveX
// and the object-safety overrides included, follows the zone's own policy.
constexpr DWORD kScriptRun = URLACTION_SCRIPT_RUN;

}  // namespace

CDocHostSite::CDocHostSite(CQexHtmlView* view)
    : COleControlSite(view->m_hWnd),
      m_view(view),
      m_showUI(this),
      m_uiHandler(this),
      m_securityManager(this),
      m_serviceProvider(this)
{
}

HRESULT CDocHostSite::QueryExtraInterface(REFIID iid, void** out)
{
    if (IsEqualIID(iid, IID_IDocHostUIHandler)) {
        *out = static_cast<IDocHostUIHandler*>(&m_uiHandler);
    } else if (IsEqualIID(iid, IID_IDocHostShowUI)) {
        *out = static_cast<IDocHostShowUI*>(&m_showUI);
    } else if (IsEqualIID(iid, IID_IInternetSecurityManager)) {
        *out = static_cast<IInternetSecurityManager*>(&m_securityManager);
    } else if (IsEqualIID(iid, IID_IServiceProvider)) {
        *out = static_cast<IServiceProvider*>(&m_serviceProvider);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// IDocHostShowUI

STDMETHODIMP CDocHostSite::CShowUI::ShowMessage(HWND window, LPOLESTR text, LPOLESTR caption, DWORD type,
                                                LPOLESTR helpFile, DWORD helpContext, LRESULT* result)
{
    CResourceSwitch module(ThisModule());
    if (!m_site->m_view) return S_FALSE;
    return m_site->m_view->OnShowMessage(window, text, caption, type, helpFile, helpContext, result);
}

STDMETHODIMP CDocHostSite::CShowUI::ShowHelp(HWND, LPOLESTR, UINT, DWORD, POINT, IDispatch*) { return E_NOTIMPL; }

// IDocHostUIHandler: each question goes to the view's operation of the same meaning.

#define VIEW_OR(fallback) \
    CResourceSwitch module(ThisModule()); \
    CQexHtmlView* view = m_site->m_view; \
    if (!view) return fallback

STDMETHODIMP CDocHostSite::CUIHandler::ShowContextMenu(DWORD id, POINT* point, IUnknown* target, IDispatch* object)
{
    VIEW_OR(S_FALSE);
    return view->OnShowContextMenu(id, point, target, object);
}

STDMETHODIMP CDocHostSite::CUIHandler::GetHostInfo(DOCHOSTUIINFO* info)
{
    VIEW_OR(E_NOTIMPL);
    return view->OnGetHostInfo(info);
}

STDMETHODIMP CDocHostSite::CUIHandler::ShowUI(DWORD id, IOleInPlaceActiveObject* active, IOleCommandTarget* target,
                                              IOleInPlaceFrame* frame, IOleInPlaceUIWindow* document)
{
    VIEW_OR(S_FALSE);
    return view->OnShowUI(id, active, target, frame, document);
}

STDMETHODIMP CDocHostSite::CUIHandler::HideUI()
{
    VIEW_OR(S_OK);
    return view->OnHideUI();
}

STDMETHODIMP CDocHostSite::CUIHandler::UpdateUI()
{
    VIEW_OR(S_OK);
    return view->OnUpdateUI();
}

STDMETHODIMP CDocHostSite::CUIHandler::EnableModeless(BOOL enable)
{
    VIEW_OR(S_OK);
    return view->OnEnableModeless(enable);
}

STDMETHODIMP CDocHostSite::CUIHandler::OnDocWindowActivate(BOOL activate)
{
    VIEW_OR(S_OK);
    return view->OnDocWindowActivate(activate);
}

STDMETHODIMP CDocHostSite::CUIHandler::OnFrameWindowActivate(BOOL activate)
{
    VIEW_OR(S_OK);
    return view->OnFrameWindowActivate(activate);
}

STDMETHODIMP CDocHostSite::CUIHandler::ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow)
{
    VIEW_OR(S_OK);
    return view->OnResizeBorder(border, window, frameWindow);
}

// The browser handles its own accelerators.
STDMETHODIMP CDocHostSite::CUIHandler::TranslateAccelerator(LPMSG, const GUID*, DWORD) { return E_NOTIMPL; }

STDMETHODIMP CDocHostSite::CUIHandler::GetOptionKeyPath(LPOLESTR* key, DWORD reserved)
{
    if (key) *key = nullptr;
    VIEW_OR(S_FALSE);
    return view->OnGetOptionKeyPath(key, reserved);
}

STDMETHODIMP CDocHostSite::CUIHandler::GetDropTarget(IDropTarget* browserTarget, IDropTarget** target)
{
    if (target) *target = nullptr;
    VIEW_OR(S_FALSE);
    return view->OnGetDropTarget(browserTarget, target);
}

STDMETHODIMP CDocHostSite::CUIHandler::GetExternal(IDispatch** external)
{
    if (external) *external = nullptr;
    VIEW_OR(S_FALSE);
    return view->OnGetExternal(external);
}

STDMETHODIMP CDocHostSite::CUIHandler::TranslateUrl(DWORD translate, LPWSTR in, LPWSTR* out)
{
    if (out) *out = nullptr;
    VIEW_OR(S_FALSE);
    return view->OnTranslateUrl(translate, in, out);
}

STDMETHODIMP CDocHostSite::CUIHandler::FilterDataObject(IDataObject* in, IDataObject** out)
{
    if (out) *out = nullptr;
    VIEW_OR(S_FALSE);
    return view->OnFilterDataObject(in, out);
}

#undef VIEW_OR

// IInternetSecurityManager

STDMETHODIMP CDocHostSite::CSecurityManager::SetSecuritySite(IInternetSecurityMgrSite*) { return INET_E_DEFAULT_ACTION; }
STDMETHODIMP CDocHostSite::CSecurityManager::GetSecuritySite(IInternetSecurityMgrSite** site)
{
    if (site) *site = nullptr;
    return INET_E_DEFAULT_ACTION;
}
STDMETHODIMP CDocHostSite::CSecurityManager::MapUrlToZone(LPCWSTR, DWORD*, DWORD) { return INET_E_DEFAULT_ACTION; }
STDMETHODIMP CDocHostSite::CSecurityManager::GetSecurityId(LPCWSTR, BYTE*, DWORD*, DWORD_PTR)
{
    return INET_E_DEFAULT_ACTION;
}

// The zone's own policy for every action, with one exception: the service's own pages may run
// scripts (their page functions need it). No action is ever allowed for other pages, and no
// ActiveX action or object-safety override for any.
STDMETHODIMP CDocHostSite::CSecurityManager::ProcessUrlAction(LPCWSTR url, DWORD action, BYTE* policy,
                                                              DWORD policySize, BYTE*, DWORD, DWORD, DWORD)
{
    if (action != kScriptRun || !url) return INET_E_DEFAULT_ACTION;
    const CString address(platform::WideToMultiByte(CP_ACP, url, wcslen(url)));
    if (!CQexHtmlView::GetTrustedSites().Allows(address)) return INET_E_DEFAULT_ACTION;
    if (!policy || policySize < sizeof(DWORD)) return S_FALSE;
    const DWORD allow = URLPOLICY_ALLOW;
    memcpy(policy, &allow, sizeof allow);
    return S_OK;
}

STDMETHODIMP CDocHostSite::CSecurityManager::QueryCustomPolicy(LPCWSTR, REFGUID, BYTE** policy, DWORD* size, BYTE*,
                                                               DWORD, DWORD)
{
    if (policy) *policy = nullptr;
    if (size) *size = 0;
    return INET_E_DEFAULT_ACTION;
}
STDMETHODIMP CDocHostSite::CSecurityManager::SetZoneMapping(DWORD, LPCWSTR, DWORD) { return INET_E_DEFAULT_ACTION; }
STDMETHODIMP CDocHostSite::CSecurityManager::GetZoneMappings(DWORD, IEnumString** patterns, DWORD)
{
    if (patterns) *patterns = nullptr;
    return INET_E_DEFAULT_ACTION;
}

// IServiceProvider: only the security manager is offered.

STDMETHODIMP CDocHostSite::CServiceProvider::QueryService(REFGUID service, REFIID iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualGUID(service, SID_SInternetSecurityManager) || !IsEqualIID(iid, IID_IInternetSecurityManager))
        return E_NOINTERFACE;
    *out = static_cast<IInternetSecurityManager*>(&m_site->m_securityManager);
    m_site->AddRef();
    return S_OK;
}
