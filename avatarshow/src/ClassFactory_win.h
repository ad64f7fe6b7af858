// CClassFactory: the class object of one COM class, making its objects through a creator
// function. A factory counts as a module lock while it lives, so a caller that keeps one can
// still create after DllCanUnloadNow was asked.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "ComModule_win.h"

namespace avatarshow {

class CClassFactory final : public IClassFactory {
public:
    // Makes a new object and asks it for iid; the object's own reference goes with the call.
    using Creator = HRESULT (*)(REFIID iid, void** object);

    // Hands out a new factory for the creator as iid (the caller's reference).
    static HRESULT Get(Creator creator, REFIID iid, void** object);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

private:
    explicit CClassFactory(Creator creator) : m_creator(creator) {}
    ~CClassFactory() = default;

    CComRefCount m_refs;
    Creator m_creator;
};

}  // namespace avatarshow
