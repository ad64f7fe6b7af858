// The skinned message box as callers see it: a real modal window of Brennomastic.dll under
// Wine, driven by messages from inside its own loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "BoxDriver_win.h"
#include "platform/win/ResourceHandle.h"
#include "platform/win/Wnd.h"
#include "sharedviews/DynMessageBox.h"
#include "sharedviews/WebAddressOpener.h"
#include "testsupport/HostileAddresses.h"

namespace {

const char kTitle[] = "提示消息";

// Records the addresses the library would open.
std::vector<std::string> g_opened;
void RecordOpen(const char* url) { g_opened.push_back(url); }

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_opened.clear();
        m_previous = SetWebAddressOpener(&RecordOpen);
    }
    void TearDown() override { SetWebAddressOpener(m_previous); }

    WebAddressOpener m_previous = nullptr;
};

struct BoxSize {
    int width = 0;
    int height = 0;
};

BoxSize SizeOf(HWND box)
{
    RECT rect;
    ::GetWindowRect(box, &rect);
    return BoxSize{rect.right - rect.left, rect.bottom - rect.top};
}

// Left edge of button index of n in a box of width w, as the box lays them out.
int ButtonX(int w, int n, int index) { return ((w + 1 - 98 * n - 10 * (n + 1)) / 2) + 9 + 108 * index; }

// A step that clicks button index of n.
CModalScript::Step ClickButton(int index, int n)
{
    return [=](HWND box) {
        const BoxSize size = SizeOf(box);
        ClickClient(box, ButtonX(size.width, n, index) + 49, size.height - 43 + 14);
        return true;
    };
}

CModalScript::Step Press(UINT key)
{
    return [=](HWND box) {
        PressKey(box, key);
        return true;
    };
}

using Shower = int (*)(const char*, int, UINT);

int RunBox(Shower show, const char* text, UINT type, std::vector<CModalScript::Step> steps, int seconds = 0)
{
    CModalScript script(kTitle, std::move(steps));
    const int result = show(text, seconds, type);
    EXPECT_TRUE(script.Finished()) << "steps done: " << script.StepsDone();
    return result;
}

TEST_F(MessageBoxTest, EachButtonEndsTheBoxWithItsId)
{
    struct Case {
        UINT type;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {MB_OK, {IDOK}},
        {MB_OKCANCEL, {IDOK, IDCANCEL}},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}},
        {MB_YESNO, {IDYES, IDNO}},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}},
        {7, {IDOK}},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.ids.size());
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE("type " + std::to_string(c.type) + " button " + std::to_string(i));
            EXPECT_EQ(RunBox(ShowMessage, "按钮", c.type, {ClickButton(i, n)}), c.ids[i]);
        }
    }
}

TEST_F(MessageBoxTest, CloseButtonCancelsWhateverTheButtons)
{
    for (UINT type : {MB_OK, MB_YESNO}) {
        const int result = RunBox(ShowMessage, "关闭", type, {[](HWND box) {
                                   ClickClient(box, SizeOf(box).width - 32 + 15, 15);
                                   return true;
                               }});
        EXPECT_EQ(result, IDCANCEL);
    }
}

// A step that checks the box is still there after what came before.
CModalScript::Step StillOpenThenNothing()
{
    return [](HWND box) {
        EXPECT_TRUE(::IsWindowVisible(box));
        return true;
    };
}

// A step that checks the box is still there after the keys before it, then ends it.
CModalScript::Step StillOpenThenClick(int index, int n)
{
    return [=](HWND box) {
        EXPECT_TRUE(::IsWindowVisible(box));
        return ClickButton(index, n)(box);
    };
}

TEST_F(MessageBoxTest, EnterPressesTheFocusedButtonAndEscapeTheCancelOrNoButton)
{
    struct Case {
        const char* label;
        UINT type;
        int buttons;
        UINT key;
        int result;  // 0: the key does nothing; the box is then ended by its first button
    };
    const Case cases[] = {
        {"Enter on OK", MB_OK, 1, VK_RETURN, IDOK},
        {"Enter on the default no", MB_YESNO | MB_DEFBUTTON2, 2, VK_RETURN, IDNO},
        {"Enter on yes: default out of range", MB_YESNO | MB_DEFBUTTON3, 2, VK_RETURN, IDYES},
        {"Enter on the default cancel", MB_YESNOCANCEL | MB_DEFBUTTON3, 3, VK_RETURN, IDCANCEL},
        {"Enter on retry", MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, 3, VK_RETURN, IDRETRY},
        {"Escape is cancel", MB_OKCANCEL, 2, VK_ESCAPE, IDCANCEL},
        {"Escape prefers cancel to no", MB_YESNOCANCEL, 3, VK_ESCAPE, IDCANCEL},
        {"Escape is no without cancel", MB_YESNO, 2, VK_ESCAPE, IDNO},
        {"Escape does nothing on OK alone", MB_OK, 1, VK_ESCAPE, 0},
        {"Escape does nothing on abort, retry, ignore", MB_ABORTRETRYIGNORE, 3, VK_ESCAPE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<CModalScript::Step> steps{Press(c.key)};
        if (c.result == 0) steps.push_back(StillOpenThenClick(0, c.buttons));
        const int result = RunBox(ShowMessage, "按键", c.type, std::move(steps));
        EXPECT_EQ(result, c.result == 0 ? (c.type == MB_OK ? IDOK : IDABORT) : c.result);
    }
}

TEST_F(MessageBoxTest, EnterFollowsTheFocusToAnotherButton)
{
    // A press on "否" that is dragged off it clicks nothing but moves the focus there.
    const int result = RunBox(ShowMessage, "焦点", MB_YESNO,
                           {[](HWND box) {
                                const BoxSize size = SizeOf(box);
                                const int y = size.height - 43 + 14;
                                const int x = ButtonX(size.width, 2, 1) + 49;
                                ::SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
                                ::SendMessageA(box, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 45));
                                ::SendMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(x, 45));
                                return true;
                            },
                            StillOpenThenNothing(), Press(VK_RETURN)});
    EXPECT_EQ(result, IDNO);
}

// Records the keys its window is given.
class CKeyWitness : public CWnd {
public:
    std::vector<WPARAM> keys;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN) keys.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(MessageBoxTest, TheExBoxIgnoresEnterAndEscape)
{
    // Only the box's own keys: another window of the thread still gets its Enter and Escape.
    CKeyWitness other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP, CRect(0, 0, 40, 40), nullptr, 0));
    const int result = RunBox(ShowMessageEx, "不可按键", MB_OKCANCEL,
                              {Press(VK_RETURN), Press(VK_ESCAPE),
                               [&](HWND) {
                                   PressKey(other.m_hWnd, VK_RETURN);
                                   PressKey(other.m_hWnd, VK_ESCAPE);
                                   return true;
                               },
                               StillOpenThenClick(1, 2)});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(other.keys, (std::vector<WPARAM>{VK_RETURN, VK_ESCAPE}));
    other.DestroyWindow();
}

// The extent of a text in the box's text font, measured as the box does.
SIZE Measure(HDC dc, const char* text)
{
    RECT extent{0, 0, 0, 0};
    ::DrawTextA(dc, text, -1, &extent, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return SIZE{extent.right - extent.left, extent.bottom - extent.top};
}

struct Expected {
    int width;
    int height;
};

// The size a box must take for these lines (the shown address among them) and buttons.
Expected ExpectedSize(const std::vector<const char*>& lines, int buttons)
{
    LOGFONTA lf{};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    std::strcpy(lf.lfFaceName, "微软雅黑");
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = -15;
    HFONT font = ::CreateFontIndirectA(&lf);
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    int width = 0, height = 0;
    for (const char* line : lines) {
        const SIZE size = Measure(dc, line);
        width = std::max<int>(width, size.cx);
        height += size.cy + 3;
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    ::DeleteObject(font);
    return Expected{std::max({width + 134, 108 * buttons + 34, 230}), height + 121};
}

TEST_F(MessageBoxTest, SizeFollowsTheMeasuredText)
{
    struct Case {
        const char* label;
        const char* text;
        UINT type;
        std::vector<const char*> measured;
        int buttons;
    };
    const Case cases[] = {
        {"empty text", "", MB_OK, {}, 1},
        {"short line", "短", MB_OK, {"短"}, 1},
        {"wide line", "这是一行很长的提示文字，它比最小宽度宽得多，所以盒子随它变宽。", MB_OKCANCEL,
         {"这是一行很长的提示文字，它比最小宽度宽得多，所以盒子随它变宽。"}, 2},
        {"lines, a tab and a shown address", "第一行\r\n第二\t行 http://help.example/a?b=1 后面的字", MB_YESNOCANCEL,
         {"第一行", "第二     行 ", "http://help.example/a?b=1"}, 3},
        {"hidden address is not measured", "付款 #http://pay.example/x", MB_OK, {"付款 "}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Expected expected = ExpectedSize(c.measured, c.buttons);
        BoxSize seen;
        RunBox(ShowMessage, c.text, c.type, {[&](HWND box) {
                seen = SizeOf(box);
                ::PostMessageA(box, WM_CLOSE, 0, 0);
                return true;
            }});
        EXPECT_EQ(seen.width, expected.width);
        EXPECT_EQ(seen.height, expected.height);
    }
}

// A server's text of any length makes a box that fits the screen: long lines wrap to at most
// 600 pixels, at most 20 lines are shown, and the buttons stay where they can be pressed.
TEST_F(MessageBoxTest, ALongTextMakesABoxThatFitsTheScreen)
{
    std::string words, manyLines;
    while (words.size() < 16384) words += "维护通知 notice ";
    for (int i = 0; i < 1000; ++i) manyLines += "第 " + std::to_string(i) + " 行\r\n";
    const Expected oneLine = ExpectedSize({"维护通知 notice"}, 1);
    const int lineStep = oneLine.height - 121;
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"16 KB in one line without a blank", std::string(16384, 'W')},
        {"16 KB of double-byte characters", [] {
             std::string text;
             while (text.size() < 16384) text += "通";
             return text;
         }()},
        {"16 KB of words", words},
        {"a thousand short lines", manyLines},
        {"a 16 KB shown address", "见 http://" + std::string(16384, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        BoxSize seen;
        const int result = RunBox(ShowMessage, c.text.c_str(), MB_OK,
                                  {[&](HWND box) {
                                       seen = SizeOf(box);
                                       return true;
                                   },
                                   ClickButton(0, 1)});
        EXPECT_EQ(IDOK, result) << "the button is where the box says";
        EXPECT_LE(seen.width, 600 + 134);
        EXPECT_LE(seen.height, 21 * lineStep + 121);
        EXPECT_LE(seen.width, ::GetSystemMetrics(SM_CXSCREEN));
        EXPECT_LE(seen.height, ::GetSystemMetrics(SM_CYSCREEN));
    }
    // A long line is wrapped, not cut: it takes several lines.
    BoxSize wrapped;
    RunBox(ShowMessage, std::string(200, 'W').c_str(), MB_OK, {[&](HWND box) {
               wrapped = SizeOf(box);
               ::PostMessageA(box, WM_CLOSE, 0, 0);
               return true;
           }});
    EXPECT_GE(wrapped.height, 2 * lineStep + 121);
    EXPECT_GT(wrapped.width, 500);
}

TEST_F(MessageBoxTest, AHiddenAddressIsOpenedOnlyByOk)
{
    const char* text = "请完成付款 #http://pay.example/order?id=7&k=x";
    EXPECT_EQ(RunBox(ShowMessage, text, MB_OKCANCEL, {ClickButton(1, 2)}), IDCANCEL);
    EXPECT_EQ(RunBox(ShowMessage, text, MB_OK, {[](HWND box) {
                      ClickClient(box, SizeOf(box).width - 32 + 15, 15);
                      return true;
                  }}),
              IDCANCEL);
    EXPECT_TRUE(g_opened.empty());
    EXPECT_EQ(RunBox(ShowMessage, text, MB_OKCANCEL, {Press(VK_RETURN)}), IDOK);
    EXPECT_EQ(RunBox(ShowMessage, text, MB_OK, {ClickButton(0, 1)}), IDOK);
    const std::vector<std::string> expected(2, "http://pay.example/order?id=7&k=x");
    EXPECT_EQ(g_opened, expected);
}

// An address in the text is a link label under it, which opens through the address rule.
TEST_F(MessageBoxTest, AShownAddressIsALinkUnderTheText)
{
    const struct {
        const char* text;
        const char* link;    // the label's text, on the line after the text, at x = 93
        const char* opened;  // what the shell is given
    } rows[] = {
        {"详情见 http://help.example/faq 谢谢", "http://help.example/faq", "http://help.example/faq"},
        {"详情见 http://help.example/a%zz", "http://help.example/a%zz", "http://help.example/a%25zz"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        g_opened.clear();
        const Expected size = ExpectedSize({"详情见 ", row.link}, 1);
        const int lineStep = (size.height - 121) / 2;
        EXPECT_EQ(RunBox(ShowMessage, row.text, MB_OK,
                      {[&](HWND box) {
                           ClickClient(box, 100, 57 + lineStep + 5);
                           return true;
                       },
                       ClickButton(0, 1)}),
                  IDOK);
        // The click opened the link; OK opens nothing more.
        EXPECT_EQ(g_opened, std::vector<std::string>{row.opened});
    }
}

// A server's text with a hidden address: OK hands the shell what the address rule makes of the
// address the box finds, or nothing.
TEST_F(MessageBoxTest, HiddenAddressesReachTheShellOnlyThroughTheAddressRule)
{
    for (const HostileAddress& row : kHostileAddresses) {
        SCOPED_TRACE(row.label);
        g_opened.clear();
        const std::string text = std::string("请看 #") + row.text;
        EXPECT_EQ(RunBox(ShowMessage, text.c_str(), MB_OK, {ClickButton(0, 1)}), IDOK);
        EXPECT_EQ(row.inMessage ? std::vector<std::string>{row.inMessage} : std::vector<std::string>{}, g_opened);
    }
}

TEST_F(MessageBoxTest, DraggedByItsEmptyPlacesOnly)
{
    struct Probe {
        const char* label;
        int x, y;  // client point; negative x counts from the right, negative y from the bottom
        LRESULT hit;
    };
    const Probe probes[] = {
        {"empty body", 20, 50, HTCAPTION},
        {"title bar", 150, 15, HTCAPTION},
        {"a text line", 100, 62, HTCAPTION},
        {"close button", -17, 15, HTCLIENT},
        {"caption button", 0, -29, HTCLIENT},
        {"link label", 100, 0, HTCLIENT},
    };
    const char* text = "拖动 http://drag.example";
    RunBox(ShowMessage, text, MB_OK, {[&](HWND box) {
            const BoxSize size = SizeOf(box);
            for (const Probe& p : probes) {
                SCOPED_TRACE(p.label);
                POINT point{p.x < 0 ? size.width + p.x : p.x, p.y < 0 ? size.height + p.y : p.y};
                if (std::string(p.label) == "caption button") point.x = ButtonX(size.width, 1, 0) + 49;
                if (std::string(p.label) == "link label") point.y = 57 + (size.height - 121) / 2 + 5;
                ::ClientToScreen(box, &point);
                EXPECT_EQ(::SendMessageA(box, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)), p.hit);
            }
            ::PostMessageA(box, WM_CLOSE, 0, 0);
            return true;
        }});
}

// Pixels of the title bar (y < 33) and of the rest that differ between two captures.
struct TitleAndBodyDiffs {
    int title = 0;
    int body = 0;
};

TitleAndBodyDiffs CompareShots(const CBitmapDC& a, const CBitmapDC& b)
{
    TitleAndBodyDiffs diffs;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (Rgb(a, x, y) != Rgb(b, x, y)) ++(y < 33 ? diffs.title : diffs.body);
    return diffs;
}

TEST_F(MessageBoxTest, TheCountdownShowsInTheTitleAndCancels)
{
    // Started with 2: "2" for two seconds, then "1", then closed with IDCANCEL after 3 seconds.
    // The steps wait for what the box shows rather than for set times, and the times are taken
    // from the call (nothing can come sooner) and from the box's first showing (nothing of a
    // slow start counts), so a loaded machine does not fail it.
    CBitmapDC first, later;
    const DWORD start = ::GetTickCount();
    DWORD shown = 0, changed = 0;
    const int result = RunBox(ShowMessage, "倒计时", MB_OKCANCEL,
                              {[&](HWND box) {
                                   shown = ::GetTickCount();
                                   EXPECT_TRUE(CaptureClient(box, first));
                                   return true;
                               },
                               [&](HWND box) {
                                   CBitmapDC now;
                                   if (!CaptureClient(box, now) || now.Width() != first.Width() ||
                                       CompareShots(first, now).title == 0)
                                       return false;
                                   changed = ::GetTickCount();
                                   EXPECT_TRUE(CaptureClient(box, later));
                                   return true;
                               }},
                              2);
    const DWORD ended = ::GetTickCount();
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_NE(changed, 0u) << "the title never changed";
    EXPECT_GE(changed - start, 1800u) << "the first count shows for two seconds";
    EXPECT_GE(ended - start, 2700u);
    EXPECT_LE(ended - shown, 5000u);
    EXPECT_LE(ended - changed, 2000u) << "closed on the step after the count of 1";
    ASSERT_EQ(first.Width(), later.Width());
    // The title area changed ("2秒" became "1秒"); the body did not.
    const TitleAndBodyDiffs diffs = CompareShots(first, later);
    EXPECT_GT(diffs.title, 0);
    EXPECT_EQ(diffs.body, 0);
}

TEST_F(MessageBoxTest, TheCallersResourceModuleIsGivenBack)
{
    const HINSTANCE mine = ::GetModuleHandleA(nullptr);
    CResourceSwitch caller(mine);
    HINSTANCE during = nullptr;
    RunBox(ShowMessage, "资源", MB_OK, {[&](HWND box) {
            during = AfxGetResourceHandle();
            ::PostMessageA(box, WM_CLOSE, 0, 0);
            return true;
        }});
    EXPECT_EQ(during, ::GetModuleHandleA("Brennomastic.dll"));
    EXPECT_EQ(AfxGetResourceHandle(), mine);
}

TEST_F(MessageBoxTest, DrawsItsOwnImagesAndIsWrittenToAScreenshot)
{
    CBitmapDC shot, plain;
    const char* text = "您确定要退出游戏大厅吗？\r\n退出后将断开与服务器的连接。\r\n帮助: http://help.example/exit";
    RunBox(ShowMessage, text, MB_YESNO | MB_ICONQUESTION, {[&](HWND box) {
            // Hover the first button so the shot shows a hot state.
            const BoxSize size = SizeOf(box);
            ::SendMessageA(box, WM_MOUSEMOVE, 0, MAKELPARAM(ButtonX(size.width, 2, 0) + 20, size.height - 30));
            EXPECT_TRUE(CaptureClient(box, shot));
            ::PostMessageA(box, WM_CLOSE, 0, 0);
            return true;
        }});
    RunBox(ShowMessage, "操作已完成。", MB_OK | MB_ICONINFORMATION, {[&](HWND box) {
            EXPECT_TRUE(CaptureClient(box, plain));
            ::PostMessageA(box, WM_CLOSE, 0, 0);
            return true;
        }});
    ASSERT_GT(shot.Width(), 0);
    ASSERT_GT(plain.Width(), 0);
    EXPECT_TRUE(SaveScreenshot(shot, "message-box.png"));
    EXPECT_TRUE(SaveScreenshot(plain, "message-box-info.png"));
    // Title bar blue, body near white, the picture's blue disc where no system icon is asked for.
    const unsigned title = Rgb(shot, shot.Width() - 60, 25);
    EXPECT_GT(title & 0xFF, 150u);
    EXPECT_LT(title >> 16, 100u);
    EXPECT_EQ(Rgb(shot, 20, 60), 0xF8FBFFu);
    const unsigned disc = Rgb(plain, 46 + 6, (plain.Height() - 121) / 2 + 37 + 24);
    EXPECT_GT(disc & 0xFF, 150u);
    EXPECT_LT(disc >> 16, 120u);
}

}  // namespace
