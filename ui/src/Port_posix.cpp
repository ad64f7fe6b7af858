// The headless port of the native build: no window, no GDI. The manager's platform-free
// logic runs on it under the sanitizers; invalidations are only counted and the posted
// root-reaping message is left to the caller (ReapObjects).
#include <chrono>

#include "Port.h"
#include "ui/UIManager.h"

namespace uiport {

DWORD TickCount()
{
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SetArrowCursor() {}
CStdString LoadStringResource(UINT) { return CStdString(); }
void* BeginClip(HDC, const RECT&) { return nullptr; }
void EndClip(void*) {}

}  // namespace uiport

CHostManagerUI::CHostManagerUI() = default;

void CHostManagerUI::SetInstance(HINSTANCE) {}
HINSTANCE CHostManagerUI::GetInstance() { return nullptr; }
CStdString CHostManagerUI::GetInstancePath() { return CStdString(); }

void CHostManagerUI::PortInvalidate(const RECT*) {}
void CHostManagerUI::PortPostReap() {}
void CHostManagerUI::PortTakeWin32Focus() {}
void CHostManagerUI::PortArmTracking() {}
void CHostManagerUI::PortHideToolTip() {}
void CHostManagerUI::PortKillTimer(UINT_PTR) {}
bool CHostManagerUI::PortSetTimer(UINT_PTR, UINT) { return true; }
WORD CHostManagerUI::PortKeyState() const { return 0; }
void CHostManagerUI::PortReleaseResources() {}
