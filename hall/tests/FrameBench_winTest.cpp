// How fast the hall stands and switches tabs, beside a bare frame window with the same number of
// controls (of the same kinds, at the same places) painted by the control framework alone. Run
// by hand (the figures go to standard output):
//   cmake/wine-run build/win64/bin/hall_tests/Ostravine.exe --gtest_also_run_disabled_tests
//       --gtest_filter=FrameBench.*
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "HallRoomTab_win.h"
#include "HallTestHost_win.h"
#include "host/OstravineApp.h"
#include "ui/UIButton.h"
#include "ui/UIContainer.h"
#include "ui/UIDrawUtil.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

namespace {

// Milliseconds on the performance counter. The starting point is arbitrary, so only the difference
// of two calls means anything: 25,000 ticks at 10,000,000 per second is 2.5 ms.
double Now()
{
    LARGE_INTEGER frequency, counter;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Takes a copy, so sorting leaves the caller's samples in their order. An even count gives the
// upper of the two middle values: index 90 of 180 samples. No samples give 0.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Holds values and no control pointers, so the list stays usable after the hall it was read from
// is stopped.
struct TControlShape {
    std::string kind;
    RECT place;
    bool visible;
};

// Depth first, each parent before its children, so the tree's root is the first entry and the
// nesting is lost.
void Collect(CControlUI* control, std::vector<TControlShape>& shapes)
{
    shapes.push_back({control->GetClass(), control->GetPos(), control->IsVisible()});
    // Null for a control that is no container; the loop's condition then ends the recursion there.
    auto* box = static_cast<IContainerUI*>(control->GetInterface("Container"));
    for (int i = 0; box && i < box->GetCount(); ++i) Collect(box->GetItemAt(i), shapes);
}

// The bare frame: a window whose manager paints a flat tree of controls of the given kinds.
class CBareFrame : public CWnd, public INotifyUI {
public:
    void Notify(TUINotify&) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        // The flag is set after the manager has handled WM_PAINT, so a wait on it ends with a
        // paint done, not merely asked for.
        if (manager.MessageHandler(message, wParam, lParam, result)) {
            if (message == WM_PAINT) painted = true;
            return result;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // Needs the window to exist already, because the manager is initialised with its handle. Entry
    // 0 is the hall's own root, which the container made here stands in for, so copying starts at
    // 1.
    void Build(const std::vector<TControlShape>& shapes)
    {
        CHostManagerUI::SetInstance(g_hKorvaline);
        manager.Init(m_hWnd);
        manager.AddNotifier(this);
        auto* root = new CContainerUI;
        manager.AttachDialog(root);
        root->SetPos(0, 0, 1024, 728);
        for (size_t i = 1; i < shapes.size(); ++i) root->Add(Make(shapes[i]));
    }
    static CControlUI* Make(const TControlShape& shape)
    {
        CControlUI* control;
        if (shape.kind == "ButtonUI") {
            auto* button = new CButtonUI;
            button->SetImage(10024, "PNG", g_hKorvaline);
            control = button;
        } else if (shape.kind == "StaticImageUI") {
            auto* image = new CStaticImageUI;
            image->SetImage(10023, "PNG", g_hKorvaline);
            image->SetDrawMode(UIDRAW_STRETCH);
            control = image;
        } else if (shape.kind == "CGameTittleUI") {
            auto* frame = new CGameTittleUI;
            frame->SetImage(10048, "PNG", g_hKorvaline);
            frame->SetNineGrid(12, 12, 4, 4, 4, 4, 1, 1, 1, 1);
            control = frame;
        } else if (shape.kind == "LabelUI") {
            auto* label = new CLabelUI;
            label->SetFont("微软雅黑", 13);
            label->SetText("四川麻将 新手场");
            control = label;
        } else if (shape.kind == "ColorImageUI") {
            auto* colour = new CColorImageUI;
            colour->SetColor(240, 244, 250);
            control = colour;
        } else {
            // Any other kind becomes an empty container; what it held in the hall has entries of
            // its own in the list.
            control = new CContainerUI;
        }
        control->SetPos(shape.place);
        control->SetVisible(shape.visible);
        return control;
    }

    CHostManagerUI manager;
    bool painted = false;
};

class FrameBench : public HallTest {};

// Each round times the modules, then the hall, then the bare frame. No time is checked against a
// limit: the test fails only when something does not start or a wait runs out, and then no figures
// are printed.
TEST_F(FrameBench, DISABLED_StartAndTabSwitch)
{
    const int rounds = 9;
    std::vector<double> hallStart, hallPanes, hallSwitch, bareStart, bareSwitch, modules;
    std::vector<TControlShape> shapes;
    for (int round = 0; round < rounds; ++round) {
        // The modules' own load and creation.
        {
            const double t0 = Now();
            CEbbrathineHelper download;
            CHalvedornHelper user;
            CQuorradineHelper tree;
            const bool loaded = download.CreateInstance() && user.CreateInstance() && tree.CreateInstance();
            // Taken inside the block, so the helpers' destruction is not counted.
            modules.push_back(Now() - t0);
            ASSERT_TRUE(loaded);
        }
        // The hall: CreateFrame to the first paint that draws.
        ASSERT_TRUE(theApp.m_KorvalineHelper.CreateInstance());
        // The clock starts after the hall module's helper has made its instance, so that step is
        // outside the hall's figure.
        double t0 = Now();
        ASSERT_EQ(1, theApp.m_KorvalineHelper->CreateFrame());
        ASSERT_TRUE(WaitFor([&] { return Frame() && Frame()->m_bFirstManagerPaint == 0; }, 10000));
        hallStart.push_back(Now() - t0);
        // The web panes follow the first paint.
        ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(Frame()->m_RightPane.m_hWnd) != FALSE; }, 10000));
        hallPanes.push_back(Now() - t0);
        // Read once, in the first round and before the detail tab is opened, so every bare frame
        // is built from the same list.
        if (shapes.empty()) Collect(Frame()->m_pRoot, shapes);
        // Gives the strip a second tab, so that the loop has indexes 0 and 1 to alternate between.
        Hall()->ShowGameDetail(12000);
        CHallRoomTab* strip = Frame()->m_pTabStrip;
        for (int i = 0; i < 20; ++i) {
            t0 = Now();
            // UpdateWindow paints a pending update region before it returns, which puts the
            // repaint inside the measured time.
            strip->SelectTab(i % 2, TRUE, TRUE);
            ::UpdateWindow(FrameWindow());
            hallSwitch.push_back(Now() - t0);
        }
        StopHall();

        // The bare frame with the same controls.
        CBareFrame bare;
        // Covers making the window and its controls as well as the paint, as the hall's time runs
        // from CreateFrame.
        t0 = Now();
        ASSERT_TRUE(bare.CreateEx(0, nullptr, "bare", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 728), nullptr, 0));
        bare.Build(shapes);
        ASSERT_TRUE(WaitFor([&] { return bare.painted; }, 10000));
        bareStart.push_back(Now() - t0);
        // A switch of panes: the half of the controls below the tab strip change visibility.
        auto* root = static_cast<CContainerUI*>(bare.manager.GetRoot());
        for (int i = 0; i < 20; ++i) {
            t0 = Now();
            for (int c = 0; c < root->GetCount(); ++c) {
                CControlUI* control = root->GetItemAt(c);
                // Pass 0 flips the even indexes, pass 1 the odd ones, pass 2 the even ones back.
                // After 20 passes each control concerned has flipped ten times and is as it began.
                // 110 is the tab strip's top edge.
                if (control->GetPos().top >= 110 && c % 2 == i % 2) control->SetVisible(!control->IsVisible());
            }
            ::UpdateWindow(bare.m_hWnd);
            bareSwitch.push_back(Now() - t0);
        }
        // Ended while the object is whole: WindowProc passes messages to the manager, a member
        // already gone when the CWnd base destructor runs.
        bare.DestroyWindow();
    }
    std::printf("controls in the hall's tree: %d\n", static_cast<int>(shapes.size()));
    std::printf("start to first paint: hall %.1f ms, bare frame %.1f ms, modules' load %.1f ms (medians of %d)\n",
                Median(hallStart), Median(bareStart), Median(modules), rounds);
    std::printf("start to the web panes made and shown: hall %.1f ms\n", Median(hallPanes));
    // Printed for the reader to compare. With medians of 40 ms for the bare frame and 30 ms for
    // the modules it would show 90 ms.
    std::printf("target: hall <= 1.5 x bare + modules = %.1f ms\n", 1.5 * Median(bareStart) + Median(modules));
    // Reached only after all rounds, so there are 9 x 20 = 180 switch samples and max_element has
    // a value to point at.
    std::printf("tab switch with repaint: hall %.2f ms (max %.2f), bare frame %.2f ms (medians of %d)\n",
                Median(hallSwitch), *std::max_element(hallSwitch.begin(), hallSwitch.end()), Median(bareSwitch),
                static_cast<int>(hallSwitch.size()));
}

}  // namespace
