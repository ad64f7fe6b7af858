// The skin resource module's interface: where the shared views take their button images from.
//   IID_IPlatformResource, tagPlatformImage, IPlatformResource
//
// Tarnbrisk.dll is outside the system; this is its least stand-in. Interface chosen for it:
// the creator "CreatePlatformResource" hands out one static object; slot 3 gives the module
// the bitmaps live in, slot 7 fills the image-id record. Slots 4 to 6 are held for the module's
// other services, which nothing calls; they answer 0. (On x86 the operations take the
// interface as their first argument and the caller removes the arguments; x86-64 has one
// calling convention, which this build uses.)
#pragma once

#include <cstddef>

#include "toolkit/Component.h"

inline constexpr GUID IID_IPlatformResource = {0x5d2f8a41, 0x7c3e, 0x4b96,
                                               {0x9a, 0x10, 0x3e, 0x6b, 0x21, 0xc4, 0x58, 0xd7}};

// The image ids the module hands out (at least 108 bytes). Of them the shared views use two.
struct tagPlatformImage {
    DWORD dwReserved[24];
    DWORD uColorButton;  // byte 96: the loudspeaker dialog's colour button
    DWORD dwReserved25;
    DWORD uFaceButton;   // byte 104: its face button
};
static_assert(offsetof(tagPlatformImage, uColorButton) == 96, "colour button id at byte 96");
static_assert(offsetof(tagPlatformImage, uFaceButton) == 104, "face button id at byte 104");
static_assert(sizeof(tagPlatformImage) == 108, "the record is 108 bytes");

class IPlatformResource : public IUnknownEx {
public:
    // Slot 3: the module the ids of the record name bitmaps in.
    virtual HINSTANCE GetResInstance() = 0;
    // Slots 4 to 6: not used by the system.
    virtual void* GetReserved4() = 0;
    virtual void* GetReserved5() = 0;
    virtual void* GetReserved6() = 0;
    // Slot 7: fills the record (every id the module does not have is 0); FALSE for null.
    virtual BOOL GetPlatformImage(tagPlatformImage* record) = 0;

protected:
    ~IPlatformResource() = default;
};
