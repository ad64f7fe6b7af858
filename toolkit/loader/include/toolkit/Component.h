// The component model every library builds on: IUnknownEx, interface versions and their
// compatibility rule, and the body of a creator function.
//   IUnknownEx, IsVersionCompatible, CreateComponentInstance, GetSingleComponent
#pragma once

#include "platform/Exceptions.h"
#include "platform/Types.h"

// Interface versions: family byte 8, major, minor, and a low byte that is never compared.
constexpr DWORD INTERFACE_VERSION = 0x08010100;           // 8.1.1.0, every interface but one
constexpr DWORD INTERFACE_VERSION_DOWNLOAD = 0x08030100;  // 8.3.1.0, the download service

constexpr DWORD MakeInterfaceVersion(BYTE family, BYTE major, BYTE minor, BYTE low = 0)
{
    return (DWORD(family) << 24) | (DWORD(major) << 16) | (DWORD(minor) << 8) | low;
}

// True when an implementation of version own can serve a caller that asks for requested:
// same family and major byte, and the requested minor byte not newer than the own one. An
// older caller is served by a newer implementation, never the reverse.
constexpr bool IsVersionCompatible(DWORD requested, DWORD own)
{
    return (requested >> 24) == (own >> 24) &&
           ((requested >> 16) & 0xFF) == ((own >> 16) & 0xFF) &&
           ((requested >> 8) & 0xFF) <= ((own >> 8) & 0xFF);
}

inline constexpr GUID IID_IUnknownEx = {0x3a68cd19, 0x313d, 0x42f5,
                                        {0xaf, 0x1d, 0x9e, 0x2b, 0x49, 0x77, 0xab, 0xeb}};

// The base of every component interface. Slot 0 Release, slot 1 QueryInterface; interfaces
// carry no reference count, and what Release does is the object's choice.
class IUnknownEx {
public:
    virtual void Release() = 0;
    // The requested interface within the object, or null when the id is not offered or the
    // version test fails.
    virtual void* QueryInterface(const GUID& riid, DWORD dwQueryVer) = 0;

protected:
    // Objects are given back through Release, never deleted through an interface.
    ~IUnknownEx() = default;
};

// Answers a QueryInterface step: the interface when the id matches and the version passes.
template <class Interface, class Object>
inline void* QueryComponentInterface(Object* object, const GUID& asked, DWORD requested,
                                     const GUID& offered, DWORD own)
{
    if (asked == offered && IsVersionCompatible(requested, own))
        return static_cast<Interface*>(object);
    return nullptr;
}

// The single object of a library: built on first use (the guard makes that happen once, even
// under racing threads) and destroyed when the library is unloaded.
template <class Object>
Object* GetSingleComponent()
{
    static Object object;
    return &object;
}

// The body of a creator function: takes the object from getObject, asks it for the
// interface, and returns the interface or null. Failures are thrown as texts and caught here,
// as is everything else (an object constructor's exception included): nothing thrown ever
// leaves a creator function.
template <class GetObject>
void* CreateComponentInstance(GetObject getObject, const GUID& riid, DWORD version) noexcept
{
    try {
        auto* object = getObject();  // the object itself: its interfaces may share a base
        if (object == nullptr) throw "创建失败";
        void* iface = object->QueryInterface(riid, version);
        if (iface == nullptr) throw "接口查询失败";
        return iface;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return nullptr;
}

// Exports a creator function under its plain name with the C calling convention.
#if defined(_WIN32)
#define HALL_CREATOR_EXPORT extern "C" __declspec(dllexport)
#else
#define HALL_CREATOR_EXPORT extern "C" __attribute__((visibility("default")))
#endif
