/*
 * Forwards drag events first to the browser's drop target, if one is held, and then to
 * COleDropTarget, whose result is returned. Attach and Detach manage the one counted reference
 * that the four handlers use.
 */
#include "toolkit/MyOleDropTarget.h"

CMyOleDropTarget::~CMyOleDropTarget() { Detach(); }

void CMyOleDropTarget::Attach(IDropTarget* browserTarget)
{
    // The new reference is taken before the old one goes: attaching the target already held could
    // otherwise destroy it in between.
    if (browserTarget) browserTarget->AddRef();
    Detach();
    m_browserTarget = browserTarget;
}

void CMyOleDropTarget::Detach()
{
    if (m_browserTarget) m_browserTarget->Release();
    m_browserTarget = nullptr;
}

STDMETHODIMP CMyOleDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    if (m_browserTarget && effect) {
        // The browser's target writes into a copy, so the base class still receives the effects
        // the caller offered.
        DWORD ignored = *effect;
        m_browserTarget->DragEnter(data, keyState, point, &ignored);
    }
    return COleDropTarget::DragEnter(data, keyState, point, effect);
}

STDMETHODIMP CMyOleDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect)
{
    if (m_browserTarget && effect) {
        DWORD ignored = *effect;
        m_browserTarget->DragOver(keyState, point, &ignored);
    }
    return COleDropTarget::DragOver(keyState, point, effect);
}

STDMETHODIMP CMyOleDropTarget::DragLeave()
{
    if (m_browserTarget) m_browserTarget->DragLeave();
    return COleDropTarget::DragLeave();
}

STDMETHODIMP CMyOleDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    if (m_browserTarget && effect) {
        DWORD ignored = *effect;
        m_browserTarget->Drop(data, keyState, point, &ignored);
    }
    return COleDropTarget::Drop(data, keyState, point, effect);
}
