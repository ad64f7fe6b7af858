/*
 * Turns the OLE drag-and-drop calls for one window into calls on a handler, with points in the
 * window's client coordinates. Register ties the object to a window and handler until Revoke,
 * which the destructor also runs. The data object is held from DragEnter to DragLeave or Drop,
 * because DragOver is not given one.
 */
#include "platform/ole/OleDropTarget.h"

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(HWND window, IDropHandler* handler)
{
    if (m_window || !window || !handler) return FALSE;
    if (FAILED(RegisterDragDrop(window, this))) return FALSE;
    m_window = window;
    m_handler = handler;
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (m_window) RevokeDragDrop(m_window);
    m_window = nullptr;
    m_handler = nullptr;
    if (m_data) m_data->Release();
    m_data = nullptr;
}

STDMETHODIMP COleDropTarget::QueryInterface(REFIID iid, void** out)
{
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
        *out = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) COleDropTarget::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
// Nothing is deleted at zero: the count is only reported, and the owner of the object decides how
// long it lives.
STDMETHODIMP_(ULONG) COleDropTarget::Release() { return static_cast<ULONG>(InterlockedDecrement(&m_refs)); }

POINT COleDropTarget::ToClient(POINTL point) const
{
    POINT client{point.x, point.y};
    if (m_window) ::ScreenToClient(m_window, &client);
    return client;
}

STDMETHODIMP COleDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    if (!effect) return E_INVALIDARG;
    // A data object left from an earlier drag is released first.
    if (m_data) m_data->Release();
    m_data = data;
    if (m_data) m_data->AddRef();
    *effect = m_handler ? m_handler->OnDragEnter(data, keyState, ToClient(point)) : DROPEFFECT_NONE;
    return S_OK;
}

STDMETHODIMP COleDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect)
{
    if (!effect) return E_INVALIDARG;
    *effect = m_handler ? m_handler->OnDragOver(m_data, keyState, ToClient(point)) : DROPEFFECT_NONE;
    return S_OK;
}

STDMETHODIMP COleDropTarget::DragLeave()
{
    if (m_handler) m_handler->OnDragLeave();
    if (m_data) m_data->Release();
    m_data = nullptr;
    return S_OK;
}

STDMETHODIMP COleDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    if (!effect) return E_INVALIDARG;
    const POINT client = ToClient(point);
    // The handler is asked once more for this position, then limited to what the source offers:
    // copy (1) against an offer of move (2) gives 0, so OnDrop is not called and the source is
    // told none.
    DROPEFFECT allowed = m_handler ? m_handler->OnDragOver(data, keyState, client) : DROPEFFECT_NONE;
    allowed &= *effect;
    if (!allowed || !m_handler || !m_handler->OnDrop(data, allowed, client)) allowed = DROPEFFECT_NONE;
    *effect = allowed;
    if (m_data) m_data->Release();
    m_data = nullptr;
    return S_OK;
}
