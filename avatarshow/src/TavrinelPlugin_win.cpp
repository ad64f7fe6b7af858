/*
 * Keeps a record and a holder count for each user id, in two maps whose entries come and go
 * together. CreateShow makes or resets the record and adds a holder, DrawShow passes it to the
 * painter, and ReleaseShow frees it with the last holder. A record pointer given to a caller stays
 * the object's property and ends with that last release or with the object.
 */
#include "TavrinelPlugin_win.h"

#include <objidl.h>
#include <gdiplus.h>

#include <new>

#include "ShowPainter_win.h"
#include "ShowRecord_win.h"

namespace avatarshow {

HRESULT CTavrinelPlugin::Create(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    auto* plugin = new (std::nothrow) CTavrinelPlugin();
    if (!plugin)
        return E_OUTOFMEMORY;
    HRESULT result = plugin->QueryInterface(iid, object);
    plugin->Release();
    return result;
}

CTavrinelPlugin::CTavrinelPlugin()
{
    Gdiplus::GdiplusStartupInput input;
    m_gdiplusStarted = Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr) == Gdiplus::Ok;
}

CTavrinelPlugin::~CTavrinelPlugin()
{
    // Records still held are freed as well, whatever their holder count.
    for (auto& [user, record] : m_shows) {
        ClearShowRecord(*record);
        delete record;
    }
    // Members are destroyed after this body, so m_refs drops the module lock only once GDI+ is
    // shut down.
    if (m_gdiplusStarted)
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
}

HRESULT CTavrinelPlugin::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ILibraryShowPlugin)) {
        *object = static_cast<ILibraryShowPlugin*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CTavrinelPlugin::AddRef() { return m_refs.Add(); }

ULONG CTavrinelPlugin::Release()
{
    ULONG left = m_refs.Drop();
    if (left == 0)
        delete this;
    return left;
}

HRESULT CTavrinelPlugin::CreateShow(ULONG nUserID, INT nSex, tagTavrinel** ppVal)
{
    // The defaults are made first, so running out of memory leaves a known record as it was.
    tagTavrinel fresh;
    if (!MakeDefaultShow(nSex, fresh))
        return E_OUTOFMEMORY;
    auto found = m_shows.find(nUserID);
    tagTavrinel* record = found != m_shows.end() ? found->second : nullptr;
    if (record) {
        // The record is refilled in place: pointers from earlier calls stay valid, but the strings
        // read through them before are freed.
        ClearShowRecord(*record);
        *record = fresh;
    } else {
        // The copy takes over the string pointers, so fresh is cleared only when this allocation
        // fails.
        record = new (std::nothrow) tagTavrinel(fresh);
        if (!record) {
            ClearShowRecord(fresh);
            return E_OUTOFMEMORY;
        }
        m_shows[nUserID] = record;
        m_holders[nUserID] = 0;
    }
    if (ppVal)
        *ppVal = record;
    ++m_holders[nUserID];
    return S_OK;
}

HRESULT CTavrinelPlugin::ReleaseShow(ULONG nUserID)
{
    auto found = m_shows.find(nUserID);
    if (found == m_shows.end())
        return S_FALSE;
    // Two CreateShow calls for one user need two releases: 2 to 1 keeps the record, 1 to 0 frees
    // it, and a third release gives S_FALSE.
    if (--m_holders[nUserID] > 0)
        return S_OK;
    tagTavrinel* record = found->second;
    m_shows.erase(found);
    m_holders.erase(nUserID);
    ClearShowRecord(*record);
    delete record;
    return S_OK;
}

HRESULT CTavrinelPlugin::DrawShow(__int64 hDC, ULONG nUserID, RECT rc)
{
    auto found = m_shows.find(nUserID);
    if (found == m_shows.end())
        return S_FALSE;
    // The handle travels whole in the 64-bit argument; a 32-bit build takes its low half.
    HDC dc = reinterpret_cast<HDC>(static_cast<INT_PTR>(hDC));
    if (m_gdiplusStarted)
        DrawShowRecord(dc, rc, *found->second);
    return S_OK;
}

}  // namespace avatarshow
