// Tarnbrisk.dll: the skin resource module's stand-in, one static object behind
// CreatePlatformResource.
#include <cstring>

#include "resource.h"
#include "tarnbrisk/PlatformResource.h"

namespace {

// Looks the module up by the address of this very function, so the result is the DLL holding the
// bitmaps and not the executable that loaded it. The reference count stays unchanged, so callers
// must not free the handle.
HINSTANCE ThisModule()
{
    HMODULE module = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(&ThisModule), &module);
    return module;
}

class CPlatformResource : public IPlatformResource {
public:
    // Does nothing because the one static object is shared by every caller and must outlive each
    // of them.
    void Release() override {}
    void* QueryInterface(const GUID& riid, DWORD version) override
    {
        if (void* found = QueryComponentInterface<IPlatformResource>(this, riid, version, IID_IPlatformResource,
                                                                     INTERFACE_VERSION))
            return found;
        return QueryComponentInterface<IUnknownEx>(this, riid, version, IID_IUnknownEx, INTERFACE_VERSION);
    }
    HINSTANCE GetResInstance() override { return ThisModule(); }
    void* GetReserved4() override { return nullptr; }
    void* GetReserved5() override { return nullptr; }
    void* GetReserved6() override { return nullptr; }
    BOOL GetPlatformImage(tagPlatformImage* record) override
    {
        if (!record) return FALSE;
        // Clearing the whole record first is what makes every id not set below read as 0.
        std::memset(record, 0, sizeof *record);
        record->uColorButton = IDB_COLOR_BUTTON;
        record->uFaceButton = IDB_FACE_BUTTON;
        return TRUE;
    }
};

}  // namespace

HALL_CREATOR_EXPORT void* CreatePlatformResource(const GUID& riid, DWORD version)
{
    return CreateComponentInstance([] { return GetSingleComponent<CPlatformResource>(); }, riid, version);
}
