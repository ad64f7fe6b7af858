// A real window hosting a manager the way the libraries' dialogs do, for tests under Wine:
// messages go to the manager first, notifications are recorded, pixels are read back through
// WM_PRINTCLIENT into a 32-bit bitmap.
#pragma once

#include <string>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/Wnd.h"
#include "testsupport/MessagePump.h"
#include "ui/UIContainer.h"
#include "ui/UIManager.h"

class CTestHost : public CWnd, public INotifyUI {
public:
    CHostManagerUI manager;
    std::vector<std::string> notes;  // "type sender"

    // A popup of the given client size at (x, y), shown without activation unless hidden is
    // asked for; the root is a container over the client area.
    bool Open(int x, int y, int cx, int cy, bool layered = false, bool hidden = false)
    {
        CHostManagerUI::SetInstance(::GetModuleHandleA(nullptr));
        if (!CreateEx(WS_EX_TOOLWINDOW, nullptr, "test host", WS_POPUP, CRect(x, y, x + cx, y + cy), nullptr, 0))
            return false;
        // Shown before the manager takes the focus: Wine is slow to destroy a window that was
        // given the focus while hidden (and to hide one that was shown).
        if (!hidden) ShowWindow(SW_SHOWNOACTIVATE);
        manager.Init(m_hWnd);
        manager.AddNotifier(this);
        manager.SetLayered(layered);
        root = new CContainerUI;
        manager.AttachDialog(root);
        root->SetPos(0, 0, cx, cy);
        return true;
    }

    void Notify(TUINotify& msg) override
    {
        notes.push_back(std::string(msg.sType.GetString()) + " " +
                        (msg.pSender ? std::string(msg.pSender->GetName().GetString()) : "-"));
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        if (manager.MessageHandler(message, wParam, lParam, result)) return result;
        return CWnd::WindowProc(message, wParam, lParam);
    }

    // Paints pending updates and handles what is queued.
    void Settle()
    {
        UpdateWindow();
        PumpMessages();
    }

    // The client area as the root paints it over a background of the given colour.
    void Capture(CBitmapDC& bitmap, COLORREF background = RGB(255, 255, 255))
    {
        Settle();
        CRect client;
        GetClientRect(&client);
        bitmap.Create(client.Width(), client.Height());
        HBRUSH brush = ::CreateSolidBrush(background);
        ::FillRect(bitmap, &client, brush);
        ::DeleteObject(brush);
        SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap.GetSafeHdc()), PRF_CLIENT);
        ::GdiFlush();
    }

    void Mouse(UINT message, int x, int y, WPARAM keys = 0) { SendMessage(message, keys, MAKELPARAM(x, y)); }

    CContainerUI* root = nullptr;
};

// 0xRRGGBB of a captured pixel.
inline unsigned Rgb(const CBitmapDC& bitmap, int x, int y) { return bitmap.PixelAt(x, y) & 0xFFFFFF; }
