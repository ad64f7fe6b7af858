// The framework's platform-free logic: controls, containers and the manager's bookkeeping,
// driven through the manager's unpacked message entry points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/UIContainer.h"
#include "ui/UIManager.h"

namespace {

using Log = std::vector<std::string>;

// Focus and timer events carry an "-event" suffix so that a log tells them apart from the
// notifications named "setfocus", "killfocus" and "timer".
const char* EventName(int type)
{
    switch (type) {
    case UIEVENT_MOUSEMOVE: return "move";
    case UIEVENT_MOUSELEAVE: return "leave";
    case UIEVENT_MOUSEENTER: return "enter";
    case UIEVENT_BUTTONDOWN: return "down";
    case UIEVENT_BUTTONUP: return "up";
    case UIEVENT_DBLCLICK: return "dbl";
    case UIEVENT_SETFOCUS: return "setfocus-event";
    case UIEVENT_KILLFOCUS: return "killfocus-event";
    case UIEVENT_KEYDOWN: return "keydown";
    case UIEVENT_KEYUP: return "keyup";
    case UIEVENT_CHAR: return "char";
    case UIEVENT_TIMER: return "timer-event";
    case UIEVENT_SCROLLWHEEL: return "wheel";
    default: return "other";
    }
}

// A control that writes what reaches it into a shared log as "name:event".
class Probe : public CControlUI {
public:
    Probe(Log& log, const char* name, RECT pos) : m_log(log)
    {
        SetName(name);
        m_rcItem = pos;
    }
    // Deletion is logged too, so the log a probe refers to must outlive it.
    ~Probe() override { m_log.push_back(std::string(GetName()) + ":deleted"); }
    void Event(TUIEvent& event) override
    {
        m_log.push_back(std::string(GetName()) + ":" + EventName(event.Type));
        // With handles set, a probe swallows what it receives, except the three types that the
        // base class turns into notifications. With it cleared, the base class sees each event and
        // can pass unhandled ones to the parent.
        if (handles) {
            if (event.Type == UIEVENT_SETFOCUS || event.Type == UIEVENT_KILLFOCUS || event.Type == UIEVENT_TIMER) {
                CControlUI::Event(event);
            }
            return;
        }
        CControlUI::Event(event);
    }
    void Notify(TUINotify& msg) override { m_log.push_back(std::string(GetName()) + ":notify " + msg.sType.GetString()); }
    const char* GetClass() const override { return "ProbeUI"; }
    void DoPaint(HDC, const RECT&) override { m_log.push_back(std::string(GetName()) + ":paint"); }
    bool handles = true;

private:
    Log& m_log;
};

// Logs each event and then lets the container process it. Its own deletion leaves no log entry,
// unlike a probe's.
class Root : public CContainerUI {
public:
    explicit Root(Log& log) : m_log(log) { SetName("root"); }
    void Event(TUIEvent& event) override
    {
        m_log.push_back(std::string("root:") + EventName(event.Type));
        CContainerUI::Event(event);
    }

private:
    Log& m_log;
};

// Records notifications that reach the window's owner, with the sender's name, so tests can check
// that the control's own Notify came first.
class Host : public INotifyUI {
public:
    explicit Host(Log& log) : m_log(log) {}
    void Notify(TUINotify& msg) override
    {
        m_log.push_back(std::string("host:") + msg.sType.GetString() + " from " +
                        (msg.pSender ? std::string(msg.pSender->GetName()) : "null"));
    }

private:
    Log& m_log;
};

// A manager with a 200 x 100 root holding two overlapping probes, a (100, 0) - (150, 50)
// probe "c", laid out once.
class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = new Root(log);
        a = new Probe(log, "a", RECT{0, 0, 60, 60});
        b = new Probe(log, "b", RECT{40, 40, 100, 100});
        c = new Probe(log, "c", RECT{100, 0, 150, 50});
        root->Add(a);
        root->Add(b);
        root->Add(c);
        manager.AddNotifier(&host);
        manager.AttachDialog(root);
        // The first non-empty layout sends the windowinit notification. Doing it here and then
        // clearing the log keeps that entry out of the tests' expected logs.
        manager.LayoutIfNeeded(RECT{0, 0, 200, 100});
        log.clear();
    }

    // Members are destroyed in reverse order, so the log and the host outlive the manager, and a
    // probe deleted during teardown still has a log to write to.
    Log log;
    Host host{log};
    CHostManagerUI manager;
    Root* root = nullptr;
    Probe* a = nullptr;
    Probe* b = nullptr;
    Probe* c = nullptr;
};

TEST_F(ManagerTest, OverlappingChildrenPaintLaterOnTopAndClickTheEarlier)
{
    root->DoPaint(nullptr, RECT{0, 0, 200, 100});
    EXPECT_EQ(log, (Log{"a:paint", "b:paint", "c:paint"}));
    // The point (50, 50) lies in both a and b. The hit goes to a, added first, although b was
    // painted over it. (180, 90) misses the children and falls to the root, and (250, 50) is
    // outside the 200-wide root.
    EXPECT_EQ(manager.FindControl(POINT{50, 50}), a);
    EXPECT_EQ(manager.FindControl(POINT{70, 70}), b);
    EXPECT_EQ(manager.FindControl(POINT{180, 90}), root);
    EXPECT_EQ(manager.FindControl(POINT{250, 50}), nullptr);
}

TEST_F(ManagerTest, DisabledAndHiddenControlsNeverHit)
{
    a->SetEnabled(false);
    c->SetVisible(false);
    // Hit testing skips the disabled a and goes on to b, which also covers this point. At (10, 10)
    // nothing else lies below a, so the root is hit.
    EXPECT_EQ(manager.FindControl(POINT{50, 50}), b);
    EXPECT_EQ(manager.FindControl(POINT{10, 10}), root);
    EXPECT_EQ(manager.FindControl(POINT{120, 10}), root);
    // A press on a disabled control therefore lands on the root, not on the control seen under the
    // mouse.
    manager.OnButtonDown(POINT{10, 10}, 1, 0);
    EXPECT_EQ(manager.GetPressed(), root);
    log.clear();
    root->DoPaint(nullptr, RECT{0, 0, 200, 100});
    EXPECT_EQ(log, (Log{"a:paint", "b:paint"}));  // disabled still paints; hidden does not
}

TEST_F(ManagerTest, MouseEnterLeaveAndMoveOrder)
{
    manager.OnMouseMove(POINT{10, 10});
    EXPECT_EQ(log, (Log{"a:enter", "a:move"}));
    log.clear();
    manager.OnMouseMove(POINT{20, 10});
    EXPECT_EQ(log, (Log{"a:move"}));
    log.clear();
    // Crossing from one control to another sends leave to the old one first, then enter and move
    // to the new one.
    manager.OnMouseMove(POINT{120, 10});
    EXPECT_EQ(log, (Log{"a:leave", "c:enter", "c:move"}));
    EXPECT_EQ(manager.GetHover(), c);
}

TEST_F(ManagerTest, PressedControlGetsItsButtonUpWherever)
{
    manager.OnButtonDown(POINT{10, 10}, 1, 0);
    EXPECT_EQ(manager.GetPressed(), a);
    log.clear();
    manager.OnMouseMove(POINT{120, 10});
    // No "a:leave" appears because the press alone did not make a the hover control. While a is
    // pressed it gets the move as well, before the control under the mouse.
    EXPECT_EQ(log, (Log{"c:enter", "a:move", "c:move"}));
    log.clear();
    manager.OnButtonUp(POINT{120, 10}, 0, 0);
    EXPECT_EQ(log, (Log{"a:up"}));
    EXPECT_EQ(manager.GetPressed(), nullptr);
    log.clear();
    // The first release ended the press, so a second one has no receiver.
    manager.OnButtonUp(POINT{120, 10}, 0, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(ManagerTest, UnhandledEventsBubbleToTheRootAndStop)
{
    a->handles = false;
    manager.OnButtonDown(POINT{10, 10}, 1, 0);
    // The press gives a the focus before it delivers the button event. The button event bubbles to
    // the root, while the focus event ends as a notification and does not.
    EXPECT_EQ(log, (Log{"a:setfocus-event", "a:notify setfocus", "host:setfocus from a", "a:down", "root:down"}));
}

TEST_F(ManagerTest, FocusMatrixAndNotifications)
{
    manager.SetFocus(a);
    EXPECT_EQ(log, (Log{"a:setfocus-event", "a:notify setfocus", "host:setfocus from a"}));
    EXPECT_TRUE(a->IsFocused());
    log.clear();
    manager.SetFocus(a);  // same control: nothing
    EXPECT_TRUE(log.empty());

    b->SetEnabled(false);
    manager.SetFocus(b);  // the old focus is lost even though b cannot take it
    EXPECT_EQ(log, (Log{"a:killfocus-event", "a:notify killfocus", "host:killfocus from a"}));
    EXPECT_EQ(manager.GetFocus(), nullptr);
    EXPECT_FALSE(a->IsFocused());

    // Each row puts a new probe in one state and says whether it may take the focus. The own flag
    // decides whether the probe joins this manager's tree or becomes the root of another manager.
    struct Case {
        const char* label;
        bool visible, enabled, own;
        bool takes;
    } cases[] = {
        {"hidden", false, true, true, false},
        {"disabled", true, false, true, false},
        {"other manager", true, true, false, false},
        {"visible and enabled", true, true, true, true},
    };
    for (const Case& row : cases) {
        // Declared before the other manager so that it is still alive when that manager is
        // destroyed along with its probe.
        Log other;
        CHostManagerUI otherManager;
        auto* probe = new Probe(other, "p", RECT{0, 0, 1, 1});
        probe->SetVisible(row.visible);
        probe->SetEnabled(row.enabled);
        if (row.own) {
            root->Add(probe);
        } else {
            otherManager.AttachDialog(probe);
        }
        manager.SetFocus(probe);
        EXPECT_EQ(manager.GetFocus() == probe, row.takes) << row.label;
        // Drops the focus so that the next row starts with none.
        manager.SetFocus(nullptr);
        // Deletes the probe while its log still exists. Left in the tree, it would be destroyed
        // after the loop body and write to a dead log.
        if (row.own) root->Remove(probe);
    }

    manager.SetFocus(c);
    c->SetEnabled(false);  // a focused control disabled afterwards keeps the focus
    EXPECT_EQ(manager.GetFocus(), c);
}

TEST_F(ManagerTest, DestroyedControlsAreForgottenWithoutEvents)
{
    // The three calls make a the hover, pressed, focused and key control, so its removal must
    // clear four separate records.
    manager.OnMouseMove(POINT{10, 10});
    manager.OnButtonDown(POINT{10, 10}, 1, 0);
    manager.OnKeyDown('A', 0);
    ASSERT_EQ(manager.GetFocus(), a);
    ASSERT_EQ(manager.GetHover(), a);
    ASSERT_EQ(manager.GetPressed(), a);
    ASSERT_EQ(manager.GetKeyControl(), a);
#if !defined(_WIN32)
    ASSERT_TRUE(manager.SetTimer(a, 5, 100));  // needs a window on Windows (see ui_win_tests)
#endif
    log.clear();
    root->Remove(a);  // as a tab closed by its own close button
    // Deletion is the single entry: a gets no leave, button-up or killfocus while it is going
    // away.
    EXPECT_EQ(log, (Log{"a:deleted"}));
    EXPECT_EQ(manager.GetFocus(), nullptr);
    EXPECT_EQ(manager.GetHover(), nullptr);
    EXPECT_EQ(manager.GetPressed(), nullptr);
    EXPECT_EQ(manager.GetKeyControl(), nullptr);
    // Each of these would reach the dead control (and the sanitizers) if it were still recorded.
    log.clear();
    manager.OnMouseMove(POINT{120, 10});
    manager.OnButtonUp(POINT{120, 10}, 0, 0);
    manager.OnKeyUp('A', 0);
    // 0x1000 is the id of the first timer set, here the one that belonged to a. Its late message
    // must find no target.
    manager.OnTimerMessage(0x1000);
    manager.SetFocus(b);
    // Closing sends leave to the hover control c and then takes the focus from b, the order in
    // which the expected log ends.
    manager.OnWindowClose();
    EXPECT_EQ(log, (Log{"c:enter", "c:move", "b:setfocus-event", "b:notify setfocus", "host:setfocus from b",
                        "c:leave", "b:killfocus-event", "b:notify killfocus", "host:killfocus from b"}));
}

// A host that removes the control under the mouse when another control loses the hover.
class Remover : public Probe {
public:
    Remover(Log& log, CContainerUI* parent, CControlUI* victim) : Probe(log, "remover", RECT{0, 0, 60, 60}),
        m_parent(parent), m_victim(victim) {}
    void Event(TUIEvent& event) override
    {
        // The victim is removed before the leave event is logged, which is why "c:deleted" comes
        // before "remover:leave" in the test. Clearing the pointer keeps a later leave from
        // removing the same control twice.
        if (event.Type == UIEVENT_MOUSELEAVE && m_victim) {
            m_parent->Remove(m_victim);
            m_victim = nullptr;
        }
        Probe::Event(event);
    }

private:
    CContainerUI* m_parent;
    CControlUI* m_victim;
};

TEST_F(ManagerTest, ControlRemovedByALeaveHandlerGetsNoEnter)
{
    // Frees the area at the top left, so the remover added next is the one hit at (10, 10).
    root->Remove(a);
    auto* remover = new Remover(log, root, c);
    root->Add(remover);
    manager.OnMouseMove(POINT{10, 10});
    log.clear();
    manager.OnMouseMove(POINT{120, 10});  // over c, which the remover's leave handler deletes
    // The target must be looked up again after the leave handler has run. With c gone the root is
    // what lies at (120, 10), so it gets the enter and the move.
    EXPECT_EQ(log, (Log{"c:deleted", "remover:leave", "root:enter", "root:move"}));
    EXPECT_EQ(manager.GetHover(), root);
}

// A control that removes itself from its container on one kind of event, as a tab closed by
// its own close button.
class SelfRemover : public Probe {
public:
    SelfRemover(Log& log, CContainerUI* parent, int onEvent) : Probe(log, "self", RECT{0, 0, 60, 60}),
        m_parent(parent), m_onEvent(onEvent) {}
    void Event(TUIEvent& event) override
    {
        if (event.Type == m_onEvent) {
            // Remove deletes this object, so the handler must return without touching a member,
            // and the event itself is never logged.
            m_parent->Remove(this);
            return;
        }
        Probe::Event(event);
    }

private:
    CContainerUI* m_parent;
    int m_onEvent;
};

TEST_F(ManagerTest, ControlEndedByItsOwnDoubleClickIsNotLeftPressed)
{
    root->Remove(a);
    root->Add(new SelfRemover(log, root, UIEVENT_DBLCLICK));
    // The handler deletes the control during the call, so the manager must not record it as
    // pressed afterwards.
    manager.OnDoubleClick(POINT{10, 10}, 1, 0);
    EXPECT_EQ(manager.GetPressed(), nullptr);
    log.clear();
    // Both would reach the dead control (and the sanitizers) if it were still the pressed one.
    manager.OnMouseMove(POINT{10, 10});
    manager.OnButtonUp(POINT{10, 10}, 0, 0);
    // With the control gone the move reaches the root, and the release goes nowhere because no
    // press is recorded.
    EXPECT_EQ(log, (Log{"root:enter", "root:move"}));
}

// Detaching a kept control hands it to the host, which may delete it: the manager must hold
// nothing of it from then on, as for a deleted control.
TEST_F(ManagerTest, DetachedKeptControlsAreForgottenToo)
{
    // Makes Remove detach the control instead of deleting it, so from then on the test owns it.
    a->m_bKeepOnRemove = true;
    manager.OnMouseMove(POINT{10, 10});
    manager.OnButtonDown(POINT{10, 10}, 1, 0);
    manager.OnKeyDown('A', 0);
#if !defined(_WIN32)
    ASSERT_TRUE(manager.SetTimer(a, 5, 100));
#endif
    ASSERT_EQ(manager.GetPressed(), a);
    log.clear();
    root->Remove(a);
    EXPECT_TRUE(log.empty());  // detached, not deleted, and sent nothing
    EXPECT_EQ(a->GetManager(), nullptr);
    EXPECT_EQ(manager.GetFocus(), nullptr);
    EXPECT_EQ(manager.GetHover(), nullptr);
    EXPECT_EQ(manager.GetPressed(), nullptr);
    EXPECT_EQ(manager.GetKeyControl(), nullptr);
    // Its destructor logs "a:deleted", hence the second clearing before the late messages are
    // sent.
    delete a;
    log.clear();
    manager.OnMouseMove(POINT{120, 10});
    manager.OnButtonUp(POINT{120, 10}, 0, 0);
    manager.OnKeyUp('A', 0);
    manager.OnTimerMessage(0x1000);
    EXPECT_EQ(log, (Log{"c:enter", "c:move"}));
}

TEST_F(ManagerTest, CloseEndsThePress)
{
    manager.OnButtonDown(POINT{10, 10}, 1, 0);
    log.clear();
    manager.OnWindowClose();
    manager.OnButtonUp(POINT{10, 10}, 0, 0);  // the release after a close the host refused
    // Closing sends the button-up first and then takes the focus. The later release adds nothing,
    // which is why "a:up" appears once.
    EXPECT_EQ(log, (Log{"a:up", "a:killfocus-event", "a:notify killfocus", "host:killfocus from a"}));
    EXPECT_EQ(manager.GetPressed(), nullptr);
}

TEST_F(ManagerTest, SecondRootIsDeletedOnlyAfterTheReapMessage)
{
    Log other;
    auto* second = new Root(other);
    manager.SetFocus(a);
    log.clear();
    EXPECT_TRUE(manager.AttachDialog(second));
    EXPECT_EQ(log, (Log{"a:killfocus-event", "a:notify killfocus", "host:killfocus from a"}));
    // The replaced root loses the focus at once but is kept alive until ReapObjects, so code still
    // running inside one of its handlers does not lose its object.
    EXPECT_EQ(manager.GetOldRootCount(), 1);
    EXPECT_EQ(manager.GetRoot(), second);
    log.clear();
    manager.ReapObjects();
    EXPECT_EQ(manager.GetOldRootCount(), 0);
    // Children are deleted last to first, the reverse of the order in which SetUp added them.
    EXPECT_EQ(log, (Log{"c:deleted", "b:deleted", "a:deleted"}));
    EXPECT_FALSE(manager.AttachDialog(nullptr));
}

TEST_F(ManagerTest, WindowInitOnceAtTheFirstNonEmptyLayout)
{
    Log other;
    CHostManagerUI fresh;
    Host freshHost(other);
    fresh.AddNotifier(&freshHost);
    fresh.AttachDialog(new Root(other));
    // An empty rectangle is refused and the layout stays pending, so windowinit is held back until
    // there is a real size.
    EXPECT_FALSE(fresh.LayoutIfNeeded(RECT{0, 0, 0, 0}));
    EXPECT_TRUE(other.empty());
    EXPECT_TRUE(fresh.LayoutIfNeeded(RECT{0, 0, 30, 20}));
    EXPECT_EQ(other, (Log{"host:windowinit from root"}));
    EXPECT_EQ(CRect(fresh.GetRoot()->GetPos()), CRect(0, 0, 30, 20));
    EXPECT_FALSE(fresh.LayoutIfNeeded(RECT{0, 0, 30, 20}));  // nothing pending
    // A size message makes a layout necessary again. The next one runs, but the log still holds a
    // single entry, so windowinit is not repeated.
    fresh.OnWindowSize(0);
    EXPECT_TRUE(fresh.LayoutIfNeeded(RECT{0, 0, 40, 20}));
    EXPECT_EQ(other.size(), 1u);
}

// Window messages can arrive before a root is attached; each entry point has to cope with a null
// root.
TEST(ManagerNoRootTest, MessagesBeforeTheRootDoNothing)
{
    CHostManagerUI manager;
    manager.OnWindowSize(0);
    manager.OnMouseMove(POINT{1, 1});
    manager.OnButtonDown(POINT{1, 1}, 1, 0);
    manager.OnButtonUp(POINT{1, 1}, 0, 0);
    manager.OnMouseWheel(0, 0);
    manager.OnWindowClose();
    EXPECT_FALSE(manager.LayoutIfNeeded(RECT{0, 0, 10, 10}));
    EXPECT_EQ(manager.FindControl(POINT{1, 1}), nullptr);
}

#if !defined(_WIN32)
// On Windows a timer needs a window; ui_win_tests covers it there.
TEST_F(ManagerTest, TimerEventsNotifyWithTheControlsOwnId)
{
    ASSERT_TRUE(manager.SetTimer(b, 7, 50));
    ASSERT_TRUE(manager.SetTimer(c, 9, 50));
    // Timers are numbered from 0x1000 in the order they were set, so b has 0x1000 and c has
    // 0x1001. Just c is told.
    manager.OnTimerMessage(0x1001);
    EXPECT_EQ(log, (Log{"c:timer-event", "c:notify timer", "host:timer from c"}));
    // KillTimer takes the control's own id, 7, not the manager's number. A second call finds
    // nothing and returns false.
    EXPECT_TRUE(manager.KillTimer(b, 7));
    EXPECT_FALSE(manager.KillTimer(b, 7));
}
#endif

TEST(ControlTest, InvalidationAndStoredValues)
{
    Log log;
    CHostManagerUI manager;
    auto* root = new Root(log);
    auto* probe = new Probe(log, "p", RECT{0, 0, 1, 1});
    root->Add(probe);
    manager.AttachDialog(root);

    int before = manager.GetInvalidateCount();
    probe->SetVisible(true);  // unchanged: no invalidation
    EXPECT_EQ(manager.GetInvalidateCount(), before);
    probe->SetEnabled(true);  // always invalidates
    EXPECT_EQ(manager.GetInvalidateCount(), before + 1);

    probe->SetFixedWidth(30);
    // A negative width is ignored and the earlier 30 stays.
    probe->SetFixedWidth(-1);
    EXPECT_EQ(probe->GetFixedWidth(), 30);

    probe->SetSize(40, 20);
    probe->MoveTo(10, 10);
    // MoveTo keeps the size set before it: 10 + 40 = 50 and 10 + 20 = 30.
    EXPECT_EQ(CRect(probe->GetPos()), CRect(10, 10, 50, 30));

    // The trailing comma after the fourth number is accepted.
    probe->SetAttribute("pos", "1,2,3,4,");
    EXPECT_EQ(CRect(probe->GetPos()), CRect(1, 2, 3, 4));
    probe->SetAttribute("visible", "false");
    EXPECT_FALSE(probe->IsVisible());
    probe->SetAttribute("shortcut", "Q");
    EXPECT_EQ(probe->GetShortcut(), 'Q');
    // An unknown attribute has no expected effect; the call just has to return.
    probe->SetAttribute("unknown", "x");
}

TEST(ControlTest, ControlsWithoutManagerOnlyStore)
{
    Log log;
    Probe probe(log, "p", RECT{0, 0, 5, 5});
    probe.SetText("x");
    probe.SetVisible(false);
    probe.SetFocus();
    TUIEvent timer{};
    timer.Type = UIEVENT_TIMER;
    // Lets the base class see the timer event, which is where a notification would otherwise be
    // sent.
    probe.handles = false;
    probe.Event(timer);  // no manager: no notification
    EXPECT_EQ(probe.GetText(), "x");
    // The single entry also shows that setting the text, the visibility and the focus sent the
    // probe no event.
    EXPECT_EQ(log, (Log{"p:timer-event"}));
}

TEST(ContainerTest, ChildrenOwnershipAndPositions)
{
    Log log;
    CContainerUI container;
    auto* kept = new Probe(log, "kept", RECT{0, 0, 10, 10});
    kept->m_bKeepOnRemove = true;
    container.Add(new Probe(log, "x", RECT{0, 0, 10, 10}));
    container.Add(kept);
    EXPECT_EQ(container.GetItemAt(-1), nullptr);
    EXPECT_EQ(container.GetItemAt(2), nullptr);
    EXPECT_EQ(container.GetItemAt(1), kept);

    container.SetPos(RECT{50, 50, 100, 100});
    // Moving a plain container leaves its children where they were.
    EXPECT_EQ(CRect(kept->GetPos()), CRect(0, 0, 10, 10));

    // Lives on the stack, so Remove must refuse a control that is not a child rather than delete
    // it.
    Probe stranger(log, "stranger", RECT{0, 0, 1, 1});
    EXPECT_FALSE(container.Remove(&stranger));
    EXPECT_EQ(container.GetCount(), 2);

    container.RemoveAll();
    // RemoveAll deletes x but just detaches the kept control, clearing its manager and parent. The
    // test must then delete it.
    EXPECT_EQ(log, (Log{"x:deleted"}));
    EXPECT_EQ(kept->GetManager(), nullptr);
    EXPECT_EQ(kept->GetParent(), nullptr);
    delete kept;

    EXPECT_EQ(container.FindSelectable(0, true), -1);
    EXPECT_NE(container.GetInterface("Container"), nullptr);
    EXPECT_EQ(container.GetInterface("ListItem"), nullptr);
}

TEST(ContainerTest, ChildAddedLaterGetsTheManager)
{
    Log log;
    CHostManagerUI manager;
    auto* root = new Root(log);
    auto* group = new CContainerUI;
    auto* probe = new Probe(log, "p", RECT{0, 0, 1, 1});
    // The group is filled before it has a manager, so attaching the root must hand the manager
    // down two levels to reach the probe.
    group->Add(probe);
    EXPECT_EQ(probe->GetManager(), nullptr);
    root->Add(group);
    manager.AttachDialog(root);
    EXPECT_EQ(probe->GetManager(), &manager);
    EXPECT_EQ(probe->GetParent(), group);
    EXPECT_TRUE(manager.IsLayoutNeeded());
}

TEST(StdTypesTest, ResourceTokens)
{
    // Captures nothing, so it converts to the plain function pointer the method takes. Ids other
    // than 12 give "?", which would expose a wrongly parsed number.
    auto load = [](UINT id) { return CStdString(id == 12 ? "twelve" : "?"); };
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {
        {"a %{12} b", "a twelve b"},
        {"%{x}", "%{x}"},
        {"%{12", "%{12"},
        {"%{}", "%{}"},
        {"%%{12}", "%twelve"},
        {"", ""},
    };
    for (const Row& row : rows) EXPECT_EQ(CStdString::ReplaceResourceTokens(row.in, load), row.out) << row.in;
}

TEST(StdTypesTest, StringHashBucketsAndOwnership)
{
    // h = h * 33 + byte from the last byte to the first: "ab" -> 'b' * 33 + 'a'.
    EXPECT_EQ(CStdStringHash::HashKey("ab"), 98u * 33u + 97u);
    // Bytes are taken as signed.
    EXPECT_EQ(CStdStringHash::HashKey("\xff"), 0xFFFFFFFFu);
    CStdStringHash hash;
    int one = 1, two = 2;
    EXPECT_TRUE(hash.Insert("key", &one));
    EXPECT_FALSE(hash.Insert("key", &two));
    EXPECT_EQ(hash.Find("key"), &one);
    // Keys are case-sensitive.
    EXPECT_EQ(hash.Find("KEY"), nullptr);
    EXPECT_TRUE(hash.Remove("key"));
    EXPECT_EQ(hash.GetSize(), 0);
    // A null value still occupies its key, so the next insert is refused as a duplicate.
    EXPECT_TRUE(hash.Insert("null", nullptr));
    EXPECT_FALSE(hash.Insert("null", &one));
}

TEST(StdTypesTest, FormatCutsAtATextBoundary)
{
    CStdString text;
    text.Format("%s-%d", "abc", 5);
    EXPECT_EQ(text, "abc-5");
    // 1023 single bytes plus a two-byte character make 1025. A cut at 1024 would keep half of that
    // character, so the whole character is dropped and 1023 bytes remain.
    std::string longText(1023, 'x');
    longText += "\xd6\xd0";  // a double-byte character across the 1024-byte limit
    text.Format("%s", longText.c_str());
    EXPECT_EQ(text.GetLength(), 1023);
}

TEST(ImageKeyTest, NameThenSignedModuleNumber)
{
    EXPECT_EQ(ImageCacheKey("10067", 0), "100670");
    // The number is appended in decimal with no separator: 0x400000 is 4194304. A negative number
    // keeps its minus sign.
    EXPECT_EQ(ImageCacheKey("114", 0x400000), "1144194304");
    EXPECT_EQ(ImageCacheKey("a.png", -2), "a.png-2");
}

}  // namespace
