// The framework in a real window under Wine: messages in, notifications and pixels out.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "WinTestHost.h"
#include "testsupport/HostileAddresses.h"
#include "testsupport/ShellLaunches.h"
#include "platform/win/GdiPlusSession.h"
#include "ui/UIButton.h"
#include "ui/UIDrawCache.h"
#include "ui/UIDrawUtil.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

namespace {

using Notes = std::vector<std::string>;

// Channels within a tolerance (text and blending round differently between paths).
bool Near(unsigned a, unsigned b, int tolerance = 2)
{
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    }
    return true;
}

class Probe : public CControlUI {
public:
    explicit Probe(const char* name, bool* deleted = nullptr) : m_deleted(deleted) { SetName(name); }
    ~Probe() override
    {
        if (m_deleted) *m_deleted = true;
    }
    const char* GetClass() const override { return "ProbeUI"; }
    void DoPaint(HDC, const RECT&) override {}
    void Event(TUIEvent& event) override
    {
        if (event.Type == UIEVENT_MOUSEENTER) m_manager_notes("enter");
        if (event.Type == UIEVENT_MOUSELEAVE) m_manager_notes("leave");
        if (event.Type == UIEVENT_BUTTONUP) m_manager_notes("up");
        CControlUI::Event(event);
    }

private:
    void m_manager_notes(const char* what)
    {
        if (m_pManager) m_pManager->SendNotify(this, what);
    }
    bool* m_deleted;
};

// Counts its paints and the paint rectangles it was given.
class PaintCounter : public CControlUI {
public:
    int paints = 0;
    RECT lastPaint{0, 0, 0, 0};
    const char* GetClass() const override { return "PaintCounterUI"; }
    void DoPaint(HDC, const RECT& paint) override
    {
        ++paints;
        lastPaint = paint;
    }
};

class UiWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Open(50, 50, 300, 200));
        host.Settle();
        host.notes.clear();
    }
    CTestHost host;
};

TEST(UiWindowInitTest, OnceAtTheFirstPaintWithAClientArea)
{
    CTestHost host;
    ASSERT_TRUE(host.Open(10, 10, 0, 0));
    host.Settle();
    EXPECT_TRUE(host.notes.empty());
    host.MoveWindow(10, 10, 120, 80);
    host.Settle();
    EXPECT_EQ(host.notes, (Notes{"windowinit "}));  // from the root, which has no name
    EXPECT_EQ(CRect(host.root->GetPos()), CRect(0, 0, 120, 80));
    host.MoveWindow(10, 10, 140, 90);
    host.Settle();
    EXPECT_EQ(host.notes.size(), 1u);
    EXPECT_EQ(CRect(host.root->GetPos()), CRect(0, 0, 140, 90));
}

TEST(UiWindowInitTest, SizeBeforeTheRootExistsIsHarmless)
{
    CTestHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "bare", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    host.manager.Init(host.m_hWnd);
    host.MoveWindow(0, 0, 60, 60);  // WM_SIZE with no root
    host.ShowWindow(SW_SHOWNOACTIVATE);
    host.Settle();  // WM_PAINT with no root validates and returns
    RECT update;
    EXPECT_FALSE(::GetUpdateRect(host.m_hWnd, &update, FALSE));
}

TEST_F(UiWindowTest, SecondRootGoesAfterTheReapMessage)
{
    bool deleted = false;
    host.root->Add(new Probe("old child", &deleted));
    host.Settle();
    host.manager.AttachDialog(new CContainerUI);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(host.manager.GetOldRootCount(), 1);
    host.Settle();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(host.manager.GetOldRootCount(), 0);
}

TEST_F(UiWindowTest, MouseMessagesEnterLeaveAndNonClientPositions)
{
    auto* a = new Probe("a");
    auto* b = new Probe("b");
    a->SetPos(0, 0, 50, 50);
    b->SetPos(100, 0, 50, 50);
    host.root->Add(a);
    host.root->Add(b);
    host.Settle();
    host.notes.clear();
    host.Mouse(WM_MOUSEMOVE, 10, 10);
    host.Mouse(WM_MOUSEMOVE, 110, 10);
    EXPECT_EQ(host.notes, (Notes{"enter a", "leave a", "enter b"}));
    // WM_NCMOUSEMOVE carries screen coordinates: the client point (10, 10) is hit.
    POINT screen{10, 10};
    host.ClientToScreen(&screen);
    host.notes.clear();
    host.Mouse(WM_NCMOUSEMOVE, screen.x, screen.y);
    EXPECT_EQ(host.notes, (Notes{"leave b", "enter a"}));
    EXPECT_EQ(host.manager.GetLastMousePos().x, 10);
}

TEST_F(UiWindowTest, LabelClicksAndLinks)
{
    CShellLaunches launches;
    auto* label = new CLabelUI;
    label->SetName("lbl");
    label->SetFont("宋体", 12);
    label->SetText("link");
    label->SetPos(10, 10, 80, 20);
    host.root->Add(label);
    host.Settle();

    // A new label is disabled: the root gets the mouse (and the focus), no click.
    host.Mouse(WM_LBUTTONDOWN, 20, 15, MK_LBUTTON);
    host.Mouse(WM_LBUTTONUP, 20, 15);
    EXPECT_EQ(host.notes, (Notes{"setfocus "}));
    EXPECT_EQ(host.manager.GetFocus(), host.root);
    host.manager.SetFocus(nullptr);
    host.notes.clear();

    label->SetLinkUrl("file:///c:/windows/notepad.exe");
    ASSERT_TRUE(label->IsEnabled());
    // Down, drag out, up outside: no click, neither pushed nor captured.
    host.Mouse(WM_LBUTTONDOWN, 20, 15, MK_LBUTTON);
    host.Mouse(WM_MOUSEMOVE, 200, 150, MK_LBUTTON);
    host.Mouse(WM_LBUTTONUP, 200, 150);
    EXPECT_EQ(host.notes, (Notes{"setfocus lbl"}));
    EXPECT_EQ(label->GetState() & (UISTATE_PUSHED | UISTATE_CAPTURED), 0);
    // Down, leave, come back, up inside: a label still clicks. Its link is no web address.
    host.notes.clear();
    host.Mouse(WM_LBUTTONDOWN, 20, 15, MK_LBUTTON);
    host.Mouse(WM_MOUSEMOVE, 200, 150, MK_LBUTTON);
    host.Mouse(WM_MOUSEMOVE, 20, 15, MK_LBUTTON);
    host.Mouse(WM_LBUTTONUP, 20, 15);
    EXPECT_EQ(host.notes, (Notes{"click lbl"}));
    EXPECT_TRUE(launches.Opened().empty());

    label->SetLinkUrl("http://example.invalid/a?b=1");
    host.Mouse(WM_LBUTTONDOWN, 20, 15, MK_LBUTTON);
    host.Mouse(WM_LBUTTONUP, 20, 15);
    EXPECT_EQ(launches.Opened(), (std::vector<std::string>{"http://example.invalid/a?b=1"}));
}

// A link comes from a server or a message text: the shell gets what the address rule makes of
// it, or nothing.
TEST_F(UiWindowTest, LabelLinksReachTheShellOnlyThroughTheAddressRule)
{
    CShellLaunches launches;
    auto* label = new CLabelUI;
    label->SetFont("宋体", 12);
    label->SetText("link");
    label->SetPos(10, 10, 80, 20);
    host.root->Add(label);
    host.Settle();
    for (const HostileAddress& row : kHostileAddresses) {
        SCOPED_TRACE(row.label);
        launches.Clear();
        label->SetLinkUrl(row.text);
        host.Mouse(WM_LBUTTONDOWN, 20, 15, MK_LBUTTON);
        host.Mouse(WM_LBUTTONUP, 20, 15);
        EXPECT_EQ(row.opened ? std::vector<std::string>{row.opened} : std::vector<std::string>{}, launches.Opened());
    }
}

TEST_F(UiWindowTest, ButtonCellsByStateAndCancelledPress)
{
    auto* button = new CButtonUI;
    button->SetName("btn");
    button->SetImage(200, "PNG");
    button->SetPos(20, 20, 60, 24);
    button->SetSize(60, 24);
    host.root->Add(button);
    CBitmapDC shot;
    const unsigned normal = 0x285AC8, hot = 0x28AA3C, pushed = 0xC83228, disabled = 0x808080;
    host.Capture(shot);
    EXPECT_EQ(Rgb(shot, 30, 30), normal);
    EXPECT_EQ(Rgb(shot, 10, 10), 0xFFFFFFu);  // outside: the background
    host.Mouse(WM_MOUSEMOVE, 30, 30);
    host.Capture(shot);
    EXPECT_EQ(Rgb(shot, 30, 30), hot);
    host.Mouse(WM_LBUTTONDOWN, 30, 30, MK_LBUTTON);
    host.Capture(shot);
    EXPECT_EQ(Rgb(shot, 30, 30), pushed);
    // Leaving cancels the press: coming back and releasing inside gives no click.
    host.Mouse(WM_MOUSEMOVE, 200, 150, MK_LBUTTON);
    host.Mouse(WM_MOUSEMOVE, 30, 30, MK_LBUTTON);
    host.Mouse(WM_LBUTTONUP, 30, 30);
    EXPECT_EQ(host.notes, (Notes{"setfocus btn"}));
    host.Mouse(WM_LBUTTONDOWN, 30, 30, MK_LBUTTON);
    host.Mouse(WM_LBUTTONUP, 30, 30);
    EXPECT_EQ(host.notes.back(), "click btn");
    button->SetEnabled(false);
    host.Capture(shot);
    EXPECT_EQ(Rgb(shot, 30, 30), disabled);
}

TEST_F(UiWindowTest, OverlapDrawsTheLaterAndClicksTheEarlier)
{
    auto* below = new CButtonUI;
    auto* above = new CButtonUI;
    below->SetName("below");
    above->SetName("above");
    for (CButtonUI* b : {below, above}) {
        b->SetImage(200, "PNG");
        b->SetSize(60, 24);
    }
    below->MoveTo(0, 0);
    above->MoveTo(30, 0);
    above->SetEnabled(true);
    host.root->Add(below);
    host.root->Add(above);
    host.Mouse(WM_MOUSEMOVE, 45, 10);  // in both: the earlier one is hot
    CBitmapDC shot;
    host.Capture(shot);
    EXPECT_EQ(Rgb(shot, 45, 10), 0x285AC8u);  // the later, normal cell, is on top
    EXPECT_EQ(Rgb(shot, 10, 10), 0x28AA3Cu);  // the earlier, hot, shows where it is alone
    host.Mouse(WM_LBUTTONDOWN, 45, 10, MK_LBUTTON);
    host.Mouse(WM_LBUTTONUP, 45, 10);
    EXPECT_EQ(host.notes.back(), "click below");
}

TEST_F(UiWindowTest, AlphaImagesBlendWithAndWithoutAlphaBlend)
{
    auto* image = new CStaticImageUI;
    host.root->Add(image);
    image->SetImage(202, "PNG");
    image->MoveTo(10, 10);
    EXPECT_EQ(CRect(image->GetPos()), CRect(10, 10, 26, 26));  // took the image's size
    CBitmapDC shot;
    host.Capture(shot);
    const unsigned viaAlphaBlend = Rgb(shot, 15, 15);
    EXPECT_TRUE(Near(viaAlphaBlend, 0xFF7F7F)) << std::hex << viaAlphaBlend;
    CDrawUtilUI::UseBuiltInBlend(true);
    host.root->Invalidate();
    host.Capture(shot);
    CDrawUtilUI::UseBuiltInBlend(false);
    EXPECT_TRUE(Near(Rgb(shot, 15, 15), viaAlphaBlend, 1)) << std::hex << Rgb(shot, 15, 15);
}

TEST_F(UiWindowTest, DrawModesAndSourceRectangles)
{
    auto* tiled = new CStaticImageUI;
    auto* stretched = new CStaticImageUI;
    auto* part = new CStaticImageUI;
    host.root->Add(tiled);
    host.root->Add(stretched);
    host.root->Add(part);
    tiled->SetImage(203, "PNG");
    tiled->SetDrawMode(UIDRAW_TILE);
    tiled->SetPos(0, 0, 20, 20);
    stretched->SetImage(203, "PNG");
    stretched->SetDrawMode(UIDRAW_STRETCH);
    stretched->SetPos(40, 0, 16, 16);
    part->SetImage(200, "PNG");
    part->MoveTo(80, 0);
    part->SetSourceRect(170, 0, 100, 10);  // reaches beyond the image: cut at 240
    EXPECT_EQ(CRect(part->GetPos()), CRect(80, 0, 180, 10));
    CBitmapDC shot;
    host.Capture(shot, RGB(0, 0xFF, 0));
    EXPECT_EQ(Rgb(shot, 1, 1), 0xFFFFFFu);
    EXPECT_EQ(Rgb(shot, 5, 1), 0u);
    EXPECT_EQ(Rgb(shot, 9, 9), 0xFFFFFFu);   // the pattern repeats
    EXPECT_EQ(Rgb(shot, 13, 17), 0u);
    EXPECT_EQ(Rgb(shot, 47, 5), 0xFFFFFFu);  // stretched: white over the left 8 of 16
    EXPECT_EQ(Rgb(shot, 49, 5), 0u);
    EXPECT_EQ(Rgb(shot, 82, 5), 0xC83228u);  // source x 172: the pushed cell
    EXPECT_EQ(Rgb(shot, 100, 5), 0x808080u);  // x 190: disabled cell
    EXPECT_EQ(Rgb(shot, 160, 5), 0x00FF00u);  // past the image's end: nothing drawn
}

// Tiling an image without alpha starts the pattern at the source's top-left: with the source
// at x 2 of the 4-white, 4-black tile, the destination begins with 2 white, then 4 black.
TEST_F(UiWindowTest, TiledImageWithoutAlphaStartsAtTheSourcesTopLeft)
{
    auto* shifted = new CStaticImageUI;
    host.root->Add(shifted);
    shifted->SetImage(203, "PNG");
    shifted->SetDrawMode(UIDRAW_TILE);
    shifted->SetSourceRect(2, 0, 6, 8);
    shifted->SetPos(0, 0, 20, 8);
    CBitmapDC shot;
    host.Capture(shot, RGB(0, 0xFF, 0));
    const struct {
        int x;
        unsigned colour;
    } columns[] = {{0, 0xFFFFFFu}, {1, 0xFFFFFFu}, {2, 0u}, {5, 0u}, {6, 0xFFFFFFu}, {9, 0xFFFFFFu}, {10, 0u}, {17, 0xFFFFFFu}, {18, 0u}};
    for (const auto& column : columns) EXPECT_EQ(Rgb(shot, column.x, 4), column.colour) << column.x;
}

// Drawing keeps stretched pieces at their drawn size and lays tiles by copying what it laid:
// an image drawn through paint rectangles of a few pixels (first, again from the kept piece,
// then across a piece too large to keep) gives the pixels of the image drawn whole.
TEST_F(UiWindowTest, StretchedAndTiledImagesDrawnInPartsMatchTheWholeImage)
{
    CHostManagerUI& m = host.manager;
    const struct {
        int mode;
        RECT dest;
        RECT source;
    } cases[] = {
        {UIDRAW_STRETCH, {3, 5, 133, 95}, {0, 0, 0, 0}},      // scaled up unevenly, with alpha
        {UIDRAW_STRETCH, {0, 0, 29, 17}, {4, 6, 31, 30}},     // a part, scaled down
        {UIDRAW_STRETCH, {0, 0, 900, 700}, {0, 0, 0, 0}},     // beyond what is kept
        {UIDRAW_TILE, {2, 1, 150, 97}, {0, 0, 0, 0}},         // tiled, phase at the image's origin
    };
    for (const auto& c : cases) {
        const int cx = c.dest.right + 1, cy = c.dest.bottom + 1;
        CBitmapDC whole, parts;
        ASSERT_TRUE(whole.Create(cx, cy));
        ASSERT_TRUE(parts.Create(cx, cy));
        const RECT all{0, 0, cx, cy};
        ASSERT_TRUE(CDrawUtilUI::DrawImage(whole, &m, all, "205", "PNG", c.dest, c.source, 0, nullptr, 255, c.mode));
        for (int pass = 0; pass < 2; ++pass) {
            std::fill(parts.Pixels(), parts.Pixels() + cx * cy, 0u);
            for (int y = 0; y < cy; y += 11)
                for (int x = 0; x < cx; x += 7 + 90 * pass) {
                    const RECT paint{x, y, x + 7 + 90 * pass, y + 11};
                    CDrawUtilUI::DrawImage(parts, &m, paint, "205", "PNG", c.dest, c.source, 0, nullptr, 255, c.mode);
                }
            ::GdiFlush();
            int differing = 0;
            for (int i = 0; i < cx * cy; ++i) differing += whole.Pixels()[i] != parts.Pixels()[i];
            EXPECT_EQ(differing, 0) << "mode " << c.mode << " dest " << c.dest.right << " pass " << pass;
        }
    }
    EXPECT_GT(m.GetDrawCache()->StretchedCount(), 0);
}

// What drawing keeps is bounded: stretched to hundreds of sizes, an image leaves at most 4 MB
// of pieces, and letting go of the manager's images lets go of them all.
TEST_F(UiWindowTest, KeptStretchedPiecesAreBounded)
{
    CHostManagerUI& m = host.manager;
    CBitmapDC target;
    ASSERT_TRUE(target.Create(400, 400));
    const RECT all{0, 0, 400, 400};
    for (int size = 1; size <= 400; ++size) {
        const RECT dest{0, 0, size, 400 - size + 1};
        CDrawUtilUI::DrawImage(target, &m, all, "205", "PNG", dest, RECT{0, 0, 0, 0}, 0, nullptr, 255, UIDRAW_STRETCH);
    }
    EXPECT_LE(m.GetDrawCache()->StretchedPixels(), 1024 * 1024);
    EXPECT_GT(m.GetDrawCache()->StretchedCount(), 20);
    m.GetDrawCache()->ReleaseImages();
    EXPECT_EQ(m.GetDrawCache()->StretchedCount(), 0);
}

// The colour-block button's label takes "微软雅黑" 13 at SetPos whether its text came first
// (the label then resolved a font from its empty description) or after.
TEST_F(UiWindowTest, ColourBlockLabelTakesItsFontInEitherOrder)
{
    for (bool textFirst : {true, false}) {
        auto* lump = new CColorLumpButtonUI;
        host.root->Add(lump);
        if (textFirst) lump->SetText("确定");
        lump->SetPos(10, 10, 98, 28);
        if (!textFirst) lump->SetText("确定");
        TUIFontInfo* font = lump->GetLabel().EnsureFont();
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font, host.manager.FindFont("微软雅黑", 13, false, false, false)) << "text first: " << textFirst;
    }
}

TEST_F(UiWindowTest, NineGridButtonsAndTitles)
{
    auto* lump = new CColorLumpButtonUI;
    lump->SetName("ok");
    lump->SetImage(201, "PNG");
    lump->SetNineGrid(12, 12, 4, 4, 4, 4, 4, 4, 4, 4);
    lump->SetPos(10, 10, 98, 28);
    lump->SetText("确定");
    lump->SetTextColor(255, 255, 255);
    auto* title = new CGameTittleUI;
    title->SetImage(204, "PNG");
    title->SetNineGrid(12, 33, 2, 2, 2, 2, 1, 1, 1, 1);
    title->SetPos(0, 100, 300, 33);
    host.root->Add(lump);
    host.root->Add(title);
    CBitmapDC shot;
    host.Capture(shot);
    EXPECT_EQ(Rgb(shot, 11, 11), 0x0D1E42u);  // border of the normal cell
    EXPECT_EQ(Rgb(shot, 20, 30), 0x285AC8u);  // stretched centre
    EXPECT_EQ(Rgb(shot, 150, 100), 0xC8DCFFu);  // title's light top edge across the width
    host.Mouse(WM_MOUSEMOVE, 20, 30);
    host.Capture(shot);
    EXPECT_EQ(Rgb(shot, 20, 30), 0x28AA3Cu);
    // The label's text is drawn: some pixel in the middle of the button is white.
    bool text = false;
    for (int x = 40; x < 80 && !text; ++x)
        for (int y = 14; y < 34 && !text; ++y) text = Rgb(shot, x, y) == 0xFFFFFFu;
    EXPECT_TRUE(text);
}

TEST_F(UiWindowTest, LabelsDrawAmpersandsAndRepaintTheirOldTail)
{
    auto* plain = new CLabelUI;
    auto* amp = new CLabelUI;
    for (CLabelUI* l : {plain, amp}) {
        l->SetFont("宋体", 14);
        l->SetAutoSize(true);
        host.root->Add(l);
    }
    plain->MoveTo(0, 0);
    amp->MoveTo(0, 40);
    plain->SetText("RoomA");
    amp->SetText("Room&A");
    EXPECT_EQ(amp->GetShortcut(), 'A');
    const int plainWidth = plain->GetPos().right;
    EXPECT_GT(plainWidth, 0);
    EXPECT_GT(amp->GetPos().right, plainWidth);  // "&" is measured and drawn, not a prefix
    host.Settle();

    const RECT before = amp->GetPos();
    amp->SetText("R");
    RECT update;
    ASSERT_TRUE(::GetUpdateRect(host.m_hWnd, &update, FALSE));
    EXPECT_LE(update.left, before.left);
    EXPECT_GE(update.right, before.right);  // the old, wider text is repainted away
    EXPECT_LT(amp->GetPos().right, before.right);
}

TEST_F(UiWindowTest, FocusFollowsClicksWithNotifications)
{
    auto* first = new CLabelUI;
    auto* second = new CLabelUI;
    first->SetName("first");
    second->SetName("second");
    first->SetPos(0, 0, 50, 20);
    second->SetPos(0, 30, 50, 20);
    first->SetEnabled(true);
    second->SetEnabled(true);
    host.root->Add(first);
    host.root->Add(second);
    host.Mouse(WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    host.Mouse(WM_LBUTTONUP, 5, 5);
    host.Mouse(WM_LBUTTONDOWN, 5, 35, MK_LBUTTON);
    host.Mouse(WM_LBUTTONUP, 5, 35);
    EXPECT_EQ(host.notes, (Notes{"setfocus first", "click first", "killfocus first", "setfocus second", "click second"}));
    EXPECT_EQ(::GetFocus(), host.m_hWnd);
    second->SetVisible(false);
    host.Mouse(WM_LBUTTONDOWN, 5, 35, MK_LBUTTON);  // hidden: the root is pressed instead
    EXPECT_EQ(host.manager.GetPressed(), host.root);
}

TEST_F(UiWindowTest, FontLookups)
{
    CHostManagerUI& m = host.manager;
    TUIFontInfo* font = m.AddFont("宋体", 15, true, false, false);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(m.FindFont("宋体", 15, true, false, false), font);
    struct Row {
        const char* face;
        int size;
        bool bold, underline, italic;
    } misses[] = {{"宋体", 14, true, false, false}, {"宋体", 15, false, false, false},
                  {"宋体", 15, true, true, false},  {"宋体", 15, true, false, true},
                  {"微软雅黑", 15, true, false, false}};
    for (const Row& r : misses) EXPECT_EQ(m.FindFont(r.face, r.size, r.bold, r.underline, r.italic), nullptr) << r.size;
    EXPECT_EQ(m.GetFontInfo(font->hFont), font);
    EXPECT_GT(font->tm.tmHeight, 0);
    EXPECT_EQ(m.GetFontInfo(nullptr), m.GetDefaultFontInfo());

    CHostManagerUI child;
    child.SetParentManager(&m);
    EXPECT_EQ(child.FindFont("宋体", 15, true, false, false), font);
    EXPECT_EQ(child.GetDefaultFontInfo(), m.GetDefaultFontInfo());

    // A label resolves its font once; SetBold makes it take the last description.
    auto* label = new CLabelUI;
    host.root->Add(label);
    label->SetFont("宋体", 15, true);
    EXPECT_EQ(label->EnsureFont(), font);
    label->SetFont("宋体", 20);
    EXPECT_EQ(label->EnsureFont(), font);
    label->SetBold(false);
    TUIFontInfo* changed = label->EnsureFont();
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->iSize, 20);
    EXPECT_FALSE(changed->bBold);
}

TEST_F(UiWindowTest, DetachedLabelDropsTheFontOfItsOldManager)
{
    auto* label = new CLabelUI;
    label->m_bKeepOnRemove = true;
    label->SetFont("宋体", 14);
    host.root->Add(label);
    label->SetText("kept");  // resolves the font through this manager
    ASSERT_NE(label->EnsureFont(), nullptr);
    host.root->Remove(label);
    label->SetText("detached");  // measured with the old manager's font: a null manager then
    EXPECT_EQ(label->EnsureFont(), nullptr);

    CTestHost other;
    ASSERT_TRUE(other.Open(400, 300, 100, 40));
    other.root->Add(label);  // owned by the other root from here on
    TUIFontInfo* font = label->EnsureFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font, other.manager.FindFont("宋体", 14, false, false, false));
}

TEST_F(UiWindowTest, ControlTimersReachTheControlWithItsOwnId)
{
    auto* probe = new Probe("ticker");
    host.root->Add(probe);
    ASSERT_TRUE(host.manager.SetTimer(probe, 7, 1));
    for (int i = 0; i < 50 && host.notes.empty(); ++i) {
        ::Sleep(5);
        host.Settle();
    }
    ASSERT_FALSE(host.notes.empty());
    EXPECT_EQ(host.notes.front(), "timer ticker");
    host.root->Remove(probe);  // its timer goes with it
    // A witness with a timer of the same period: once it has ticked twice, the removed
    // control's timer would have ticked too.
    auto* witness = new Probe("witness");
    host.root->Add(witness);
    host.notes.clear();
    ASSERT_TRUE(host.manager.SetTimer(witness, 8, 1));
    auto ticks = [&] { return std::count(host.notes.begin(), host.notes.end(), "timer witness"); };
    for (int i = 0; i < 400 && ticks() < 2; ++i) {
        ::Sleep(5);
        host.Settle();
    }
    ASSERT_GE(ticks(), 2);
    EXPECT_EQ(std::count(host.notes.begin(), host.notes.end(), "timer ticker"), 0);
}

TEST_F(UiWindowTest, ImageCache)
{
    CHostManagerUI& m = host.manager;
    TUIImageInfo* image = m.GetImage("202", "PNG", 0, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(m.GetImage("202", "PNG", 0, nullptr), image);
    EXPECT_TRUE(image->alphaChannel);
    EXPECT_EQ(image->sResType, "PNG");
    TUIImageInfo* opaque = m.GetImage("200", "PNG", 0, nullptr);
    ASSERT_NE(opaque, nullptr);
    EXPECT_FALSE(opaque->alphaChannel);
    EXPECT_EQ(opaque->nX, 240);
    // Another module is another key: this one is the program module by its handle.
    TUIImageInfo* explicitModule = m.GetImage("202", "PNG", 0, ::GetModuleHandleA(nullptr));
    ASSERT_NE(explicitModule, nullptr);
    EXPECT_NE(explicitModule, image);
    EXPECT_EQ(m.GetImage("abc", "PNG", 0, nullptr), nullptr);  // typed names are ids
    EXPECT_EQ(m.GetImage("4242", "PNG", 0, nullptr), nullptr);
    EXPECT_EQ(m.GetImage("299", "PNG", 0, nullptr), nullptr);  // not a PNG
    EXPECT_EQ(m.GetImage("no-such-file.png", nullptr, 0, nullptr), nullptr);

    // A control whose image is missing draws nothing and keeps its size.
    auto* missing = new CStaticImageUI;
    host.root->Add(missing);
    missing->SetPos(0, 0, 7, 9);
    missing->SetImage(4242, "PNG");
    EXPECT_EQ(CRect(missing->GetPos()), CRect(0, 0, 7, 9));
    // Without a manager SetImage changes nothing.
    CStaticImageUI detached;
    detached.SetPos(0, 0, 3, 3);
    detached.SetImage(202, "PNG");
    EXPECT_EQ(CRect(detached.GetPos()), CRect(0, 0, 3, 3));
}

// Writes a 2 x 1 24-bit BMP: not a PNG, so GDI+ decodes it.
bool WriteTinyBmp(const std::string& path)
{
    const unsigned char bmp[] = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0,
                                 1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = ::WriteFile(file, bmp, sizeof bmp, &written, nullptr) && written == sizeof bmp;
    ::CloseHandle(file);
    return ok;
}

TEST_F(UiWindowTest, FilesUnderTheResourcePathAndTheGdiPlusFallback)
{
    EXPECT_TRUE(CGdiPlusSession::IsRunning());  // while a manager lives
    char folder[MAX_PATH];
    ::GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "ui-fallback.bmp";
    ASSERT_TRUE(WriteTinyBmp(path));
    host.manager.SetResourcePath(folder);
    TUIImageInfo* image = host.manager.GetImage("ui-fallback.bmp", nullptr, 0, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->nX, 2);
    EXPECT_EQ(image->nY, 1);
    EXPECT_FALSE(image->alphaChannel);
    ::DeleteFileA(path.c_str());
}

TEST_F(UiWindowTest, AResourceFolderNamedWithABackslashSecondByteIsOneFolder)
{
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "ui-\xD5\x5C";  // 誠: its second byte is 0x5C
    ::CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_TRUE(WriteTinyBmp(folder + "\\ui-folder.bmp"));
    host.manager.SetResourcePath(folder.c_str());
    EXPECT_EQ(folder + "\\", host.manager.GetResourcePath().GetString());
    EXPECT_NE(host.manager.GetImage("ui-folder.bmp", nullptr, 0, nullptr), nullptr);
    ::DeleteFileA((folder + "\\ui-folder.bmp").c_str());
    ::RemoveDirectoryA(folder.c_str());
}

TEST_F(UiWindowTest, ToolTipOnHoverAndReflectedCommands)
{
    auto* label = new CLabelUI;
    label->SetPos(0, 0, 50, 20);
    label->SetToolTip("%{12}");
    label->SetEnabled(true);
    host.root->Add(label);
    host.Settle();
    EXPECT_EQ(host.SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(250, 150)), 0);  // over the root: no tip text
    host.SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(5, 5));
    HWND tip = nullptr;
    while ((tip = ::FindWindowExA(nullptr, tip, TOOLTIPS_CLASSA, nullptr)) != nullptr)
        if (::GetWindow(tip, GW_OWNER) == host.m_hWnd) break;
    ASSERT_NE(tip, nullptr);
    char text[64] = {};
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = host.m_hWnd;
    info.uId = reinterpret_cast<UINT_PTR>(host.m_hWnd);
    info.lpszText = text;
    ::SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(text, "twelve");

    // Commands from child windows go back to the child as the message plus 0x2000.
    class Child : public CWnd {
    public:
        UINT got = 0;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message >= 0x2000) got = message;
            return message >= 0x2000 ? 77 : CWnd::WindowProc(message, wParam, lParam);
        }
    } child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD, CRect(0, 0, 10, 10), &host, 5));
    EXPECT_EQ(host.SendMessage(WM_COMMAND, MAKEWPARAM(5, BN_CLICKED), reinterpret_cast<LPARAM>(child.m_hWnd)), 77);
    EXPECT_EQ(child.got, static_cast<UINT>(WM_COMMAND + 0x2000));
}

TEST_F(UiWindowTest, ImageControlNotificationsClickOnAnyRelease)
{
    auto* image = new CStaticImageUI;
    image->SetName("pic");
    host.root->Add(image);
    image->SetImage(205, "PNG");
    image->MoveTo(0, 0);
    host.Mouse(WM_MOUSEMOVE, 5, 5);
    EXPECT_TRUE(host.notes.empty());  // disabled, notifications off
    image->EnableNotify(true);
    host.Mouse(WM_MOUSEMOVE, 100, 100);
    host.Mouse(WM_MOUSEMOVE, 5, 5);
    host.Mouse(WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    host.Mouse(WM_MOUSEMOVE, 200, 150, MK_LBUTTON);
    host.Mouse(WM_LBUTTONUP, 200, 150);
    EXPECT_EQ(host.notes, (Notes{"mouseEnter pic", "setfocus pic", "mouseLeave pic", "click pic"}));
}

TEST_F(UiWindowTest, IconsAreDestroyedOnlyWhenOwned)
{
    HICON shared = ::LoadIcon(nullptr, IDI_HAND);
    HICON made = ::CopyIcon(shared);
    ICONINFO info;
    {
        CIconImageUI borrowed;
        borrowed.SetIcon(shared);
        CIconImageUI owner;
        owner.SetIcon(made, true);
    }
    ASSERT_TRUE(::GetIconInfo(shared, &info));
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    EXPECT_FALSE(::DestroyIcon(made));  // already destroyed by its owner
}

TEST_F(UiWindowTest, ToolTipTokensAndLayeredPainting)
{
    CStdString text("%{12} and %{x}");
    text.ProcessResourceTokens();
    EXPECT_EQ(text, "twelve and %{x}");

    CTestHost layered;
    ASSERT_TRUE(layered.Open(400, 50, 120, 60, true));
    auto* image = new CStaticImageUI;
    layered.root->Add(image);
    image->SetImage(202, "PNG");
    image->MoveTo(0, 0);
    layered.Settle();
    EXPECT_TRUE(layered.GetExStyle() & WS_EX_LAYERED);
    CBitmapDC shot;
    layered.Capture(shot, RGB(0, 0, 0));
    EXPECT_TRUE(Near(Rgb(shot, 5, 5), 0x800000)) << std::hex << Rgb(shot, 5, 5);

    // A change in a layered window is painted again through WM_PAINT, limited to what changed
    // (the paint DC's own rectangle can be empty for a layered window).
    auto* counter = new PaintCounter;
    counter->SetPos(40, 20, 10, 10);
    layered.root->Add(counter);
    layered.Settle();
    const int before = counter->paints;
    counter->Invalidate();
    layered.Settle();
    EXPECT_EQ(counter->paints, before + 1);
    EXPECT_EQ(CRect(counter->lastPaint), CRect(40, 20, 50, 30));
}

TEST(UiLayeredTest, AWindowThatGrowsIsRepaintedWhole)
{
    // The back buffer is made anew after the layout and handed over whole: any part of it left
    // unpainted would show as a hole where the child covers the grown area.
    CTestHost layered;
    ASSERT_TRUE(layered.Open(400, 50, 100, 60, true));
    auto* counter = new PaintCounter;
    counter->SetPos(0, 0, 300, 200);
    layered.root->Add(counter);
    layered.Settle();
    layered.MoveWindow(400, 50, 200, 120);
    layered.Settle();
    EXPECT_EQ(CRect(counter->lastPaint), CRect(0, 0, 200, 120));
}

// A hidden window's parts are not marked for repainting one by one (showing it marks all of
// it, and under Wine each mark is a round trip to the server): what was built and changed while
// it was hidden is painted when it shows.
TEST(UiHiddenWindowTest, ChangesWhileHiddenArePaintedAtTheShow)
{
    CTestHost host;
    ASSERT_TRUE(host.Open(60, 60, 120, 80, false, true));
    auto* counter = new PaintCounter;
    host.root->Add(counter);
    counter->SetPos(10, 10, 20, 20);
    host.Settle();
    counter->SetPos(40, 20, 20, 20);
    host.Settle();
    EXPECT_EQ(0, counter->paints);
    host.ShowWindow(SW_SHOWNOACTIVATE);
    host.Settle();
    EXPECT_EQ(1, counter->paints);
    EXPECT_EQ(CRect(counter->lastPaint), CRect(0, 0, 120, 80));
}

}  // namespace
