// The library's export. The view classes it creates come with the match room and anti-cheat
// views; until they are here it creates nothing.
#include "roompanels/SideView.h"

SORVANDELIQUE_EXPORT HWND RCreateView(int roomKind, HWND parent)
{
    (void)roomKind;
    (void)parent;
    return nullptr;
}
