// The user-information module Halvedorn as the hall frame uses it: the user panel at the top
// left of the frame, with the player's money.
//   IHalvedorn
//
// Choices of the project where the hall's needs leave the module open:
// - CreatePanel adds the panel's controls to the frame's control tree; controls named "Vip",
//   "monthcard", "mobile", "star" and "Icon" notify the frame.
// - UpdateMoney and Redraw may be called from any thread: they store the values under a lock
//   and post a repaint to the frame's window; controls change on the user-interface thread.
// - CreatePanel's result is 1 when the panel was built.
#pragma once

#if !defined(_WIN32)
#error "The user-information module is Windows only"
#endif
#include <windows.h>

#include "platform/CString.h"
#include "platform/Types.h"
#include "toolkit/Component.h"

class CWnd;
class CContainerUI;

inline constexpr GUID IID_IHalvedorn = {0x9449ddf3, 0xf517, 0x4447, {0xa7, 0x3f, 0x3d, 0x99, 0x2e, 0xb2, 0xea, 0xda}};
constexpr DWORD VER_IHalvedorn = INTERFACE_VERSION;
#define HALVEDORN_MODULE "Halvedorn.dll"
#define HALVEDORN_CREATOR "CreateHalvedorn"

class IHalvedorn : public IUnknownEx {
public:
    virtual int CreatePanel(CWnd* frame, CContainerUI* root) = 0;
    // The face values a hall page passes.
    virtual void UpdateFace(int value, CString text) = 0;
    // Rereads the player's attributes.
    virtual void Refresh() = 0;
    // The two money values (attributes UA_SILVER and UA_BALANCE2).
    virtual void UpdateMoney(int silver, int balance) = 0;
    virtual void Redraw() = 0;
    // Hover state of the panel's "Icon".
    virtual void HighlightIcon(BOOL highlight) = 0;

protected:
    ~IHalvedorn() = default;
};
