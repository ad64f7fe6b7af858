// CTavrinelPlugin: the avatar show COM object. It keeps one show record per user id with the
// count of its holders and draws a user's record into a device context.
//
// Calls on one object must not overlap: the class is registered for the apartment model, so
// COM delivers every call on the thread of the object's apartment.
#pragma once

#include <windows.h>

#include <unordered_map>

#include "ComModule_win.h"
#include "Tavrinel_h.h"

namespace avatarshow {

class CTavrinelPlugin final : public ILibraryShowPlugin {
public:
    // The class factory's creator: a new object asked for iid.
    static HRESULT Create(REFIID iid, void** object);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE CreateShow(ULONG nUserID, INT nSex, tagTavrinel** ppVal) override;
    HRESULT STDMETHODCALLTYPE ReleaseShow(ULONG nUserID) override;
    HRESULT STDMETHODCALLTYPE DrawShow(__int64 hDC, ULONG nUserID, RECT rc) override;

private:
    // Starts GDI+ for the object's life; the destructor pairs it with its own shutdown.
    CTavrinelPlugin();
    ~CTavrinelPlugin();
    CTavrinelPlugin(const CTavrinelPlugin&) = delete;
    CTavrinelPlugin& operator=(const CTavrinelPlugin&) = delete;

    CComRefCount m_refs;
    ULONG_PTR m_gdiplusToken = 0;
    bool m_gdiplusStarted = false;
    // The records are the object's, with the names in them.
    std::unordered_map<ULONG, tagTavrinel*> m_shows;
    std::unordered_map<ULONG, int> m_holders;
};

}  // namespace avatarshow
