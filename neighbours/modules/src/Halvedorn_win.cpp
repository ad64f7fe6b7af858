// Halvedorn.dll, the stand-in of the user-information module: the user panel at the top left
// of the hall with the player's avatar ("Icon"), the badges "Vip", "monthcard", "mobile" and
// "star", and the two money values, which it really shows.
//
// UpdateMoney and Redraw come from the networking kernel's threads too: they store the values
// under a lock and post to the module's own message window, whose handler (on the thread that
// made the panel) sets the labels.
#include <windows.h>

#include <mutex>

#include "ModuleRecord.h"
#include "host/PlayerManager.h"
#include "host/PlayerReader.h"
#include "modules/Halvedorn.h"
#include "platform/win/Wnd.h"
#include "ui/UIContainer.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

// Builds the player panel from toolkit controls and keeps its numbers apart from the labels that
// show them. Values enter through Refresh, which reads the first player, or through UpdateMoney;
// both go to Store, which keeps them and posts a message. The hidden window's handler then calls
// ShowValues, which copies the numbers into the labels. CreatePanel has to run first, since it
// makes both the window and the labels.
HINSTANCE g_hHalvedorn = nullptr;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    // Kept so that CreatePanel can load the avatar from this DLL's own resources and not from
    // those of the host program.
    if (reason == DLL_PROCESS_ATTACH) g_hHalvedorn = instance;
    return TRUE;
}

namespace {

constexpr UINT WM_PANEL_UPDATE = WM_APP + 1;
constexpr UINT kAvatarImage = 20001;

// A null name leaves the label unnamed, as CreatePanel does for the three value labels that
// ShowValues reaches by pointer.
CLabelUI* MakeLabel(CContainerUI* panel, const char* name, const char* text, int size, bool bold, BYTE r, BYTE g, BYTE b)
{
    auto* label = new CLabelUI;
    panel->Add(label);
    if (name) label->SetName(name);
    label->SetFont("微软雅黑", size, bold);
    label->SetTextColor(r, g, b);
    label->SetAlign(DT_SINGLELINE | DT_VCENTER);
    label->SetText(text);
    return label;
}

class CHalvedorn : public IHalvedorn {
public:
    CHalvedorn() { MODULE_RECORD("Halvedorn", "loaded"); }
    ~CHalvedorn()
    {
        // Destroyed here while the lock, the values and the label pointers still exist, because
        // the window's handler reaches them through owner.
        m_window.DestroyWindow();
        MODULE_RECORD("Halvedorn", "unloaded");
    }

    void Release() override {}
    // A request for IID_IUnknownEx is answered with the IHalvedorn pointer, and is checked against
    // the version of IHalvedorn.
    void* QueryInterface(const GUID& riid, DWORD version) override
    {
        if (void* found = QueryComponentInterface<IHalvedorn>(this, riid, version, IID_IHalvedorn, VER_IHalvedorn))
            return found;
        return QueryComponentInterface<IHalvedorn>(this, riid, version, IID_IUnknownEx, VER_IHalvedorn);
    }

    int CreatePanel(CWnd*, CContainerUI* root) override
    {
        MODULE_RECORD("Halvedorn", "CreatePanel");
        if (!root) return 0;
        // Set before the window exists, so the handler has its owner from the first message on.
        m_window.owner = this;
        // Never shown: it has no size and no WS_VISIBLE, and serves only to receive
        // WM_PANEL_UPDATE. Windows delivers posted messages on the thread that created the window,
        // so this call fixes the thread on which the labels change.
        if (!m_window.m_hWnd) m_window.CreateEx(0, nullptr, "", WS_POPUP, RECT{0, 0, 0, 0}, nullptr, 0);
        auto* panel = new CContainerUI;
        root->Add(panel);
        panel->SetPos(0, 30, 320, 80);
        auto* icon = new CStaticImageUI;
        panel->Add(icon);
        icon->SetName("Icon");
        icon->SetImage(kAvatarImage, "PNG", g_hHalvedorn);
        icon->SetPos(16, 38, 64, 64);
        icon->EnableNotify(true);
        m_pName = MakeLabel(panel, nullptr, "", 13, true, 255, 255, 255);
        m_pName->SetPos(90, 40, 200, 20);
        m_pSilver = MakeLabel(panel, nullptr, "", 12, false, 255, 236, 150);
        m_pSilver->SetPos(90, 62, 110, 18);
        m_pBalance = MakeLabel(panel, nullptr, "", 12, false, 220, 236, 252);
        m_pBalance->SetPos(200, 62, 110, 18);
        int x = 90;
        static const char* const kBadges[][2] = {{"Vip", "VIP"}, {"monthcard", "月卡"}, {"mobile", "手机"}, {"star", "★"}};
        for (const auto& badge : kBadges) {
            CLabelUI* label = MakeLabel(panel, badge[0], badge[1], 12, true, 255, 220, 120);
            label->SetEnabled(true);
            label->SetHotTextColor(255, 255, 255);
            label->SetPos(x, 82, 44, 18);
            // A 44 wide badge and a gap of 4 put the four at x = 90, 138, 186 and 234, the last
            // ending at 278 within the panel's 320.
            x += 48;
        }
        // Comes last because the labels and the window must exist before the first values are
        // posted.
        Refresh();
        return 1;
    }

    void UpdateFace(int value, CString text) override
    {
        MODULE_RECORD("Halvedorn", "UpdateFace %d %s", value, text.GetString());
    }

    void Refresh() override
    {
        IGameObject* player = PlayerManager.GetFirst();
        MODULE_RECORD("Halvedorn", "Refresh");
        // Without a player nothing is stored or posted, so the labels keep their present text.
        if (!player) return;
        Store(static_cast<int>(PlayerNumber(player, UA_SILVER)), static_cast<int>(PlayerNumber(player, UA_BALANCE2)),
              PlayerNumber(player, UA_USERID));
    }

    void UpdateMoney(int silver, int balance) override
    {
        MODULE_RECORD("Halvedorn", "UpdateMoney %d %d", silver, balance);
        // User 0 means "unchanged" to Store, so a money update keeps the player number already
        // shown.
        Store(silver, balance, 0);
    }

    // Stores nothing; the handler sets the labels again from the values last stored.
    void Redraw() override { m_window.PostMessage(WM_PANEL_UPDATE); }

    void HighlightIcon(BOOL highlight) override { MODULE_RECORD("Halvedorn", "HighlightIcon %d", highlight ? 1 : 0); }

private:
    void Store(int silver, int balance, unsigned user)
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_silver = silver;
            m_balance = balance;
            if (user) m_user = user;
        }
        // Posted after the lock is released, so the handler need not wait for this thread. Before
        // CreatePanel there is no window and the values are just kept.
        if (m_window.m_hWnd) m_window.PostMessage(WM_PANEL_UPDATE);
    }

    // On the panel's thread: the labels take the stored values.
    void ShowValues()
    {
        int silver, balance;
        unsigned user;
        {
            // Copies all three under one lock, so a silver value is never paired with the balance
            // of another update. The labels are set after it is released, so a thread in Store
            // does not wait for them. If 100/5 and then 80/25 are stored before the first message
            // is handled, both messages show 80/25.
            std::lock_guard<std::mutex> hold(m_lock);
            silver = m_silver;
            balance = m_balance;
            user = m_user;
        }
        CString text;
        if (m_pName) {
            text.Format("玩家 %u", user);
            m_pName->SetText(text);
            m_pName->Invalidate();
        }
        if (m_pSilver) {
            text.Format("银子 %d", silver);
            m_pSilver->SetText(text);
            m_pSilver->Invalidate();
        }
        if (m_pBalance) {
            text.Format("保险箱 %d", balance);
            m_pBalance->SetText(text);
            m_pBalance->Invalidate();
        }
        MODULE_RECORD("Halvedorn", "shows %d %d", silver, balance);
    }

    struct CPanelWindow : CWnd {
        CHalvedorn* owner = nullptr;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_PANEL_UPDATE && owner) {
                owner->ShowValues();
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    };

    std::mutex m_lock;
    int m_silver = 0;
    int m_balance = 0;
    unsigned m_user = 0;
    CPanelWindow m_window;
    // Null until CreatePanel sets them, hence the tests in ShowValues, the only other place that
    // uses them.
    CLabelUI* m_pName = nullptr;
    CLabelUI* m_pSilver = nullptr;
    CLabelUI* m_pBalance = nullptr;
};

}  // namespace

HALL_CREATOR_EXPORT void* CreateHalvedorn(const GUID& riid, DWORD version)
{
    return CreateComponentInstance([] { return GetSingleComponent<CHalvedorn>(); }, riid, version);
}
