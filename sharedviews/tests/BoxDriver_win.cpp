#include "BoxDriver_win.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

thread_local CModalScript* t_script = nullptr;

struct FindState {
    const char* title;
    HWND found;
};

BOOL CALLBACK MatchTitle(HWND window, LPARAM param)
{
    auto* state = reinterpret_cast<FindState*>(param);
    char text[256] = {};
    ::GetWindowTextA(window, text, sizeof text);
    if (::IsWindowVisible(window) && std::string(text) == state->title) {
        state->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

CModalScript::CModalScript(const char* title, std::vector<Step> steps, UINT periodMs)
    : m_title(title), m_steps(std::move(steps))
{
    t_script = this;
    m_timer = ::SetTimer(nullptr, 0, periodMs, &CModalScript::OnTick);
}

CModalScript::~CModalScript()
{
    if (m_timer) ::KillTimer(nullptr, m_timer);
    if (t_script == this) t_script = nullptr;
}

void CALLBACK CModalScript::OnTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (t_script) t_script->Tick();
}

void CModalScript::Tick()
{
    if (Finished()) return;
    HWND window = FindThreadWindow(m_title.c_str());
    if (!window) return;
    if (m_steps[m_next](window)) ++m_next;
}

HWND FindThreadWindow(const char* title)
{
    FindState state{title, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), &MatchTitle, reinterpret_cast<LPARAM>(&state));
    return state.found;
}

bool CaptureClient(HWND window, CBitmapDC& bitmap, UINT flags)
{
    ::UpdateWindow(window);
    RECT client;
    ::GetClientRect(window, &client);
    if (!bitmap.Create(client.right, client.bottom)) return false;
    HBRUSH white = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    ::FillRect(bitmap, &client, white);
    ::SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap.GetSafeHdc()), flags);
    ::GdiFlush();
    return true;
}

bool SaveScreenshot(const CBitmapDC& bitmap, const char* fileName)
{
    std::vector<unsigned char> rgb(static_cast<size_t>(bitmap.Width()) * bitmap.Height() * 3);
    for (int i = 0; i < bitmap.Width() * bitmap.Height(); ++i) {
        const uint32_t p = bitmap.Pixels()[i];
        rgb[i * 3] = (p >> 16) & 0xFF;
        rgb[i * 3 + 1] = (p >> 8) & 0xFF;
        rgb[i * 3 + 2] = p & 0xFF;
    }
    const std::string folder = HALL_SCREENSHOT_DIR;
    ::CreateDirectoryA(folder.c_str(), nullptr);
    const std::string path = folder + "/" + fileName;
    return stbi_write_png(path.c_str(), bitmap.Width(), bitmap.Height(), 3, rgb.data(), bitmap.Width() * 3) != 0;
}

void ClickClient(HWND window, int x, int y)
{
    const LPARAM at = MAKELPARAM(x, y);
    ::SendMessageA(window, WM_MOUSEMOVE, 0, at);
    ::SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(window, WM_LBUTTONUP, 0, at);
}

void PressKey(HWND window, UINT key)
{
    ::PostMessageA(window, WM_KEYDOWN, key, 1);
    ::PostMessageA(window, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}
