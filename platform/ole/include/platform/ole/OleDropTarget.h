// COleDropTarget: registers a window for OLE drag and drop and passes each IDropTarget call to
// the window's drop handler. Windows only.
#pragma once

#include <windows.h>
#include <ole2.h>

typedef DWORD DROPEFFECT;

// What a window does with a drag over it; points are in its client coordinates. The answers
// are the drop effects the window allows (DROPEFFECT_NONE refuses).
class IDropHandler {
public:
    virtual DROPEFFECT OnDragEnter(IDataObject* data, DWORD keyState, POINT point) = 0;
    virtual DROPEFFECT OnDragOver(IDataObject* data, DWORD keyState, POINT point) = 0;
    virtual void OnDragLeave() = 0;
    virtual BOOL OnDrop(IDataObject* data, DROPEFFECT effect, POINT point) = 0;

protected:
    ~IDropHandler() = default;
};

// Owned by its window's object (not reference counted away: Release never deletes it); Revoke
// before the window goes.
class COleDropTarget : public IDropTarget {
public:
    COleDropTarget() = default;
    virtual ~COleDropTarget();
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    // RegisterDragDrop for window with handler; FALSE when OLE refuses (not initialised, or the
    // window has a target already).
    BOOL Register(HWND window, IDropHandler* handler);
    void Revoke();
    HWND GetWindow() const { return m_window; }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    STDMETHODIMP DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    STDMETHODIMP DragLeave() override;
    STDMETHODIMP Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

private:
    POINT ToClient(POINTL point) const;

    HWND m_window = nullptr;
    IDropHandler* m_handler = nullptr;
    IDataObject* m_data = nullptr;  // held between DragEnter and DragLeave or Drop
    LONG m_refs = 0;
};
