// Paint cost of a 1024 x 728 layered window holding 300 controls: a full repaint against a
// hover change, which repaints only the two buttons whose state changed. Each is measured
// whole (message to screen) and for the tree's painting into the back buffer alone, since
// the layered-window update itself has a fixed cost in the window system.
//   ui_paint_bench [iterations]   (default 100; the CTest smoke run uses 1)
//   BENCH_PLAIN=1 ui_paint_bench  (the same window without per-pixel alpha)
#include <cstdio>
#include <cstdlib>

#include "platform/win/Gdi.h"
#include "platform/win/Wnd.h"
#include "ui/UIButton.h"
#include "ui/UIContainer.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UIManager.h"

namespace {

const int kWidth = 1024;
const int kHeight = 728;
const int kColumns = 20;
const int kRows = 15;  // 300 cells, one control each

class BenchWindow : public CWnd, public INotifyUI {
public:
    CHostManagerUI manager;
    void Notify(TUINotify&) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        if (manager.MessageHandler(message, wParam, lParam, result)) return result;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

double Now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Build(CContainerUI* root)
{
    auto* background = new CGameTittleUI;
    background->SetImage(206, "PNG");
    background->SetNineGrid(16, 16, 2, 2, 2, 2, 2, 2, 2, 2);
    background->SetPos(0, 0, kWidth, kHeight);
    root->Add(background);
    const int cellWidth = kWidth / kColumns, cellHeight = kHeight / kRows;
    for (int i = 0; i < kColumns * kRows; ++i) {
        const int x = (i % kColumns) * cellWidth + 2, y = (i / kColumns) * cellHeight + 2;
        switch (i % 3) {
        case 0: {
            auto* button = new CButtonUI;
            button->SetImage(200, "PNG");
            button->SetSize(48, 24);
            button->MoveTo(x, y);
            root->Add(button);
            break;
        }
        case 1: {
            auto* label = new CLabelUI;
            label->SetFont("宋体", 12);
            label->SetTextColor(0, 0, 0);
            label->SetPos(x, y, cellWidth - 4, 20);
            label->SetText("房间 12");
            root->Add(label);
            break;
        }
        default: {
            auto* image = new CStaticImageUI;
            root->Add(image);
            image->SetImage(205, "PNG");
            image->MoveTo(x, y);
            break;
        }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const int iterations = argc > 1 ? std::atoi(argv[1]) : 100;
    CHostManagerUI::SetInstance(::GetModuleHandleA(nullptr));
    BenchWindow window;
    if (!window.CreateEx(WS_EX_TOOLWINDOW, nullptr, "bench", WS_POPUP, CRect(0, 0, kWidth, kHeight), nullptr, 0)) {
        std::printf("cannot create the window\n");
        return 1;
    }
    window.ShowWindow(SW_SHOWNOACTIVATE);
    window.manager.Init(window.m_hWnd);
    window.manager.SetLayered(std::getenv("BENCH_PLAIN") == nullptr);
    window.manager.SetTakeWin32Focus(false);
    window.manager.AddNotifier(&window);
    auto* root = new CContainerUI;
    window.manager.AttachDialog(root);
    root->SetPos(0, 0, kWidth, kHeight);
    Build(root);
    window.UpdateWindow();  // first layout, fonts and images decoded

    double full = 0;
    for (int i = 0; i < iterations; ++i) {
        const double start = Now();
        window.InvalidateRect(nullptr, FALSE);
        window.UpdateWindow();
        full += Now() - start;
    }
    // The hover moves between two buttons: each change repaints the old and the new one.
    const POINT spots[2] = {{10, 10}, {3 * (kWidth / kColumns) + 10, 10}};
    window.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(spots[1].x, spots[1].y));
    window.UpdateWindow();
    double hover = 0;
    for (int i = 0; i < iterations; ++i) {
        const POINT p = spots[i % 2];
        const double start = Now();
        window.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
        window.UpdateWindow();
        hover += Now() - start;
    }

    // The tree alone, painted into a client-sized 32-bit buffer as WM_PAINT does.
    CBitmapDC back;
    back.Create(kWidth, kHeight);
    const RECT whole{0, 0, kWidth, kHeight};
    const RECT hoverRect{2, 2, 3 * (kWidth / kColumns) + 50, 26};  // the two buttons' bounding box
    double treeFull = 0, treeHover = 0;
    for (int i = 0; i < iterations; ++i) {
        double start = Now();
        root->DoPaint(back, whole);
        ::GdiFlush();
        treeFull += Now() - start;
        start = Now();
        root->DoPaint(back, hoverRect);
        ::GdiFlush();
        treeHover += Now() - start;
    }

    const bool layered = (window.GetExStyle() & WS_EX_LAYERED) != 0;
    window.DestroyWindow();
    const double ms = 1000.0 / iterations;
    std::printf("layered %s, %d controls, %d iterations\n", layered ? "yes" : "no", kColumns * kRows, iterations);
    std::printf("window full repaint   %8.3f ms\n", full * ms);
    std::printf("window hover repaint  %8.3f ms   ratio %.3f\n", hover * ms, full > 0 ? hover / full : 0.0);
    std::printf("tree full paint       %8.3f ms\n", treeFull * ms);
    std::printf("tree hover paint      %8.3f ms   ratio %.3f\n", treeHover * ms,
                treeFull > 0 ? treeHover / treeFull : 0.0);
    return 0;
}
