// COleControlSite: the container side of one in-place active ActiveX control inside a window:
// creates the control by class id, activates it in place and answers the control's calls to
// its site. A derived site answers more interfaces through QueryExtraInterface. Windows only.
#pragma once

#include <windows.h>
#include <ole2.h>

// Reference counted: the container makes it (one reference), calls CreateControl, and calls
// Close then Release when it goes. Close breaks the cycle with the control (which holds the
// site), so both are freed.
class COleControlSite : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
public:
    explicit COleControlSite(HWND container);

    // Creates the control (in-process server; with licenseKey through the class's licensed
    // factory), gives it this site, loads its persisted state from state (or starts it new) and
    // activates it in place over rect (container client coordinates). With stateIsStorage the
    // state's bytes are a structured storage (a compound file), loaded through the control's
    // IPersistStorage; else a stream for its IPersistStreamInit. FALSE, with nothing left
    // behind, on any failure; the failing call's result is in GetLastResult.
    BOOL CreateControl(REFCLSID clsid, const RECT& rect, IStream* state = nullptr, BSTR licenseKey = nullptr,
                       bool stateIsStorage = false);
    // Deactivates and closes the control and lets it go; safe to call more than once.
    void Close();

    // The control, without a reference added; null before CreateControl or after Close.
    IUnknown* GetControlUnknown() const { return m_control; }
    // The control's own window (in-place active controls have one); null without.
    HWND GetControlWindow() const;
    HWND GetContainerWindow() const { return m_container; }
    // Moves the control within the container.
    void SetControlRect(const RECT& rect);
    HRESULT GetLastResult() const { return m_lastResult; }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IOleClientSite
    STDMETHODIMP SaveObject() override;
    STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
    STDMETHODIMP GetContainer(IOleContainer** container) override;
    STDMETHODIMP ShowObject() override;
    STDMETHODIMP OnShowWindow(BOOL show) override;
    STDMETHODIMP RequestNewObjectLayout() override;
    // IOleWindow (shared by the in-place site and frame)
    STDMETHODIMP GetWindow(HWND* window) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL enter) override;
    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override;
    STDMETHODIMP OnInPlaceActivate() override;
    STDMETHODIMP OnUIActivate() override;
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
    STDMETHODIMP Scroll(SIZE extent) override;
    STDMETHODIMP OnUIDeactivate(BOOL undoable) override;
    STDMETHODIMP OnInPlaceDeactivate() override;
    STDMETHODIMP DiscardUndoState() override;
    STDMETHODIMP DeactivateAndUndo() override;
    STDMETHODIMP OnPosRectChange(LPCRECT position) override;
    // IOleInPlaceUIWindow and IOleInPlaceFrame
    STDMETHODIMP GetBorder(LPRECT border) override;
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS widths) override;
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS widths) override;
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) override;
    STDMETHODIMP InsertMenus(HMENU menu, LPOLEMENUGROUPWIDTHS widths) override;
    STDMETHODIMP SetMenu(HMENU menu, HOLEMENU olemenu, HWND activeObject) override;
    STDMETHODIMP RemoveMenus(HMENU menu) override;
    STDMETHODIMP SetStatusText(LPCOLESTR text) override;
    STDMETHODIMP EnableModeless(BOOL enable) override;
    STDMETHODIMP TranslateAccelerator(LPMSG message, WORD id) override;

protected:
    virtual ~COleControlSite();
    // Interfaces a derived site adds; E_NOINTERFACE here.
    virtual HRESULT QueryExtraInterface(REFIID iid, void** out);

private:
    HRESULT CreateObject(REFCLSID clsid, BSTR licenseKey, IOleObject** object);
    HRESULT LoadState(IOleObject* object, IStream* state, bool storage);

    LONG m_refs = 1;
    HWND m_container;
    RECT m_rect{};
    IUnknown* m_control = nullptr;
    HRESULT m_lastResult = S_OK;
};
