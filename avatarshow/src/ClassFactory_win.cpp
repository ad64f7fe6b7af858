/*
 * Gives COM a class object that makes objects through a creator function. Get builds the factory,
 * CreateInstance passes the wanted interface to the creator, and LockServer changes the module
 * count alone.
 */
#include "ClassFactory_win.h"

#include <new>

namespace avatarshow {

HRESULT CClassFactory::Get(Creator creator, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    auto* factory = new (std::nothrow) CClassFactory(creator);
    if (!factory)
        return E_OUTOFMEMORY;
    HRESULT result = factory->QueryInterface(iid, object);
    // On success the count goes 1, 2, 1; when the interface is refused it falls to 0 and the
    // factory deletes itself.
    factory->Release();
    return result;
}

HRESULT CClassFactory::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CClassFactory::AddRef() { return m_refs.Add(); }

ULONG CClassFactory::Release()
{
    ULONG left = m_refs.Drop();
    if (left == 0)
        delete this;
    // The count comes from a local, as the members may be gone by now.
    return left;
}

HRESULT CClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    return m_creator(iid, object);
}

HRESULT CClassFactory::LockServer(BOOL lock)
{
    if (lock)
        LockModule();
    else
        UnlockModule();
    return S_OK;
}

}  // namespace avatarshow
