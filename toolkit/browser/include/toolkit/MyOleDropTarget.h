// CMyOleDropTarget: the view's drop target, which shows each drag to the browser's own target
// first and then handles it as the view does. Windows only.
#pragma once

#include "platform/ole/OleDropTarget.h"

class CMyOleDropTarget : public COleDropTarget {
public:
    CMyOleDropTarget() = default;
    ~CMyOleDropTarget() override;

    // Keeps a reference to the browser's target (null for none), letting an earlier one go.
    void Attach(IDropTarget* browserTarget);
    void Detach();
    IDropTarget* GetBrowserTarget() const { return m_browserTarget; }

    // The browser's target sees each call first (its answer is not used); the view's answer is
    // returned.
    STDMETHODIMP DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    STDMETHODIMP DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    STDMETHODIMP DragLeave() override;
    STDMETHODIMP Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

private:
    IDropTarget* m_browserTarget = nullptr;
};
