// The first-run guide under Wine: made at the start when doRunFirst is 1, shown over the frame
// at its first paint, its pages, and its ends (a district of either row, the skip image, Enter,
// Escape), each reporting the area once, writing doRunFirst 0 once and telling the server tree
// once; the next start shows no guide; the hall's end takes a guide that still stands.
#include <memory>
#include <string>

#include "GuideDlg_win.h"
#include "HallTestHost_win.h"
#include "HttpServerDouble.h"
#include "host/PlayerManager.h"
#include "host/Settings.h"
#include "toolkit/HallConfig.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"

namespace {

// The area service: a loopback server as the hall's web site, with the reports it received. It
// answers "OK", or with the reply given.
class CAreaService {
public:
    explicit CAreaService(CHttpServerDouble::Reply answer = OkReply())
        : m_server([answer](const CHttpServerDouble::Request&) { return answer; })
    {
        Settings.m_strWebSite = m_server.Url("").c_str();
    }
    std::vector<std::string> Reports() const
    {
        std::vector<std::string> paths;
        for (const auto& request : m_server.Requests())
            if (request.path.find("/act/getUserAreaApi.php") == 0) paths.push_back(request.path);
        return paths;
    }
    std::string LastBody() const { return m_server.Requests().back().body; }
    std::string Url(const char* path) const { return m_server.Url(path); }
    static CHttpServerDouble::Reply OkReply()
    {
        CHttpServerDouble::Reply reply;
        reply.body = "OK";
        return reply;
    }

private:
    CHttpServerDouble m_server;
};

// The guide's parts on the shared frame: a guide made as the frame makes it, owned by the frame.
class GuideDialog : public SharedHallTest {
protected:
    void SetUp() override
    {
        SharedHallTest::SetUp();
        m_areas = std::make_unique<CAreaService>();
        WriteGuideRunFirst(1);
    }
    void TearDown() override
    {
        m_guide.reset();
        m_areas.reset();
        WriteGuideRunFirst(0);
        SharedHallTest::TearDown();
    }

    CGuideDlg* Make()
    {
        m_guide = std::make_unique<CGuideDlg>();
        m_guide->m_rcOwner = RECT{0, 0, 1024, 728};
        if (!m_guide->Create(10012, Frame())) return nullptr;
        RECT frame;
        ::GetWindowRect(FrameWindow(), &frame);
        m_guide->MoveWindow(frame);
        m_guide->ShowWindow(SW_SHOW);
        Pump(100);
        return m_guide.get();
    }
    std::vector<std::string> AreaReports() const { return m_areas->Reports(); }

    std::unique_ptr<CAreaService> m_areas;
    std::unique_ptr<CGuideDlg> m_guide;
};

// A click in the guide's window at the middle of a control's place.
void ClickAt(CGuideDlg* guide, POINT at, int cx, int cy)
{
    const LPARAM point = MAKELPARAM(at.x + cx / 2, at.y + cy / 2);
    ::SendMessageA(guide->m_hWnd, WM_MOUSEMOVE, 0, point);
    ::SendMessageA(guide->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, point);
    ::SendMessageA(guide->m_hWnd, WM_LBUTTONUP, 0, point);
}

void GoToDistricts(CGuideDlg* guide)
{
    for (int page = 1; page <= GUIDE_TIP_PAGES; ++page)
        ClickAt(guide, GuideTip(page)->buttonAt, GUIDE_TIP_BUTTON_WIDTH, GUIDE_TIP_BUTTON_HEIGHT);
}

// A key as the host's message loop hands it over: the guide's own PreTranslateMessage first.
void Key(CGuideDlg* guide, WPARAM key)
{
    MSG msg{guide->m_hWnd, WM_KEYDOWN, key, 0, 0, {0, 0}};
    if (!guide->PreTranslateMessage(&msg)) ::DispatchMessageA(&msg);
}

TEST_F(GuideDialog, PagesOneAfterAnother)
{
    CGuideDlg* guide = Make();
    ASSERT_NE(nullptr, guide);
    EXPECT_NE(0, ::GetWindowLongPtrA(guide->m_hWnd, GWL_EXSTYLE) & WS_EX_LAYERED);
    // Page 1 only; a page is made when it is reached.
    ASSERT_NE(nullptr, guide->m_pTipButtons[0]);
    EXPECT_EQ(nullptr, guide->m_pTipButtons[1]);
    EXPECT_EQ(nullptr, guide->m_pDistricts[0]);
    ASSERT_NE(nullptr, guide->m_pSkip);
    EXPECT_EQ(GuideSkipAt().x, guide->m_pSkip->GetPos().left);
    EXPECT_EQ(GuideSkipAt().y, guide->m_pSkip->GetPos().top);
    for (int page = 1; page <= GUIDE_TIP_PAGES; ++page) {
        SCOPED_TRACE(page);
        CButtonUI* button = guide->m_pTipButtons[page - 1];
        ASSERT_NE(nullptr, button);
        EXPECT_TRUE(button->IsVisible());
        EXPECT_EQ(GuideTip(page)->buttonAt.x, button->GetPos().left);
        EXPECT_EQ(GuideTip(page)->pictureAt.y, guide->m_pTipPictures[page - 1]->GetPos().top);
        ClickAt(guide, GuideTip(page)->buttonAt, GUIDE_TIP_BUTTON_WIDTH, GUIDE_TIP_BUTTON_HEIGHT);
        EXPECT_FALSE(button->IsVisible());
        EXPECT_FALSE(guide->m_pTipPictures[page - 1]->IsVisible());
    }
    for (int i = 0; i < GUIDE_DISTRICTS; ++i) {
        ASSERT_NE(nullptr, guide->m_pDistricts[i]);
        EXPECT_EQ(GuideDistrict(i)->button, guide->m_pDistricts[i]->GetName());
        EXPECT_EQ(GuideDistrict(i)->at.x, guide->m_pDistricts[i]->GetPos().left);
    }
    // Going through the pages ends nothing.
    EXPECT_FALSE(guide->HasEnded());
    EXPECT_TRUE(AreaReports().empty());
    EXPECT_FALSE(HallLog::Has("Quorradine: OnGuideDone"));
}

// Every end reports once, writes doRunFirst 0 and sends 1216 once, with the district's number.
TEST_F(GuideDialog, EveryEndReportsAndTellsTheTreeOnce)
{
    enum How { District, Skip, Enter, Escape };
    const struct {
        const char* label;
        How how;
        int district;
        const char* report;
        const char* done;
    } rows[] = {
        {"third district", District, 2, "/act/getUserAreaApi.php?uid=10001&area=Huanan", "Quorradine: OnGuideDone 3"},
        {"second row", District, 6, "/act/getUserAreaApi.php?uid=10001&area=Dongbei", "Quorradine: OnGuideDone 0"},
        {"skip image", Skip, 0, "/act/getUserAreaApi.php?uid=10001", "Quorradine: OnGuideDone 0"},
        {"Enter", Enter, 0, "/act/getUserAreaApi.php?uid=10001", "Quorradine: OnGuideDone 0"},
        {"Escape", Escape, 0, "/act/getUserAreaApi.php?uid=10001", "Quorradine: OnGuideDone 0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        WriteGuideRunFirst(1);
        HallLog::Clear();
        const size_t before = AreaReports().size();
        CGuideDlg* guide = Make();
        ASSERT_NE(nullptr, guide);
        switch (row.how) {
        case District:
            GoToDistricts(guide);
            ClickAt(guide, GuideDistrict(row.district)->at, GUIDE_DISTRICT_WIDTH, GUIDE_DISTRICT_HEIGHT);
            break;
        case Skip: ClickAt(guide, GuideSkipAt(), 20, 10); break;
        case Enter: Key(guide, VK_RETURN); break;
        case Escape: Key(guide, VK_ESCAPE); break;
        }
        Pump(50);
        EXPECT_TRUE(guide->HasEnded());
        EXPECT_FALSE(guide->IsWindowVisible());
        EXPECT_EQ(0, ReadGuideRunFirst());
        EXPECT_EQ(1, HallLog::Count("Quorradine: OnGuideDone"));
        EXPECT_TRUE(HallLog::Has(row.done));
        // The report travels on the HTTP client's worker: under load it may land after the end.
        WaitFor([&] { return AreaReports().size() >= before + 1; }, 5000);
        const auto reports = AreaReports();
        ASSERT_EQ(before + 1, reports.size());
        EXPECT_EQ(row.report, reports.back());
        // The body is the address itself.
        EXPECT_EQ(m_areas->Url(row.report), m_areas->LastBody());
        // A later end of any kind does nothing more.
        WriteGuideRunFirst(1);
        guide->OnOK();
        guide->OnCancel();
        guide->ChooseArea("Huabei", 1);
        Key(guide, VK_ESCAPE);
        Pump(50);
        EXPECT_EQ(1, HallLog::Count("Quorradine: OnGuideDone"));
        EXPECT_EQ(before + 1, AreaReports().size());
        EXPECT_EQ(1, ReadGuideRunFirst());
    }
}

// An area service that answers a byte a second, or never: the report holds the guide over the
// hall no longer than its time-out (6 s), and the guide's end is recorded and told as always.
TEST_F(GuideDialog, ASlowAreaServiceHoldsTheGuideNoLongerThanTheTimeOut)
{
    CHttpServerDouble::Reply trickle = CAreaService::OkReply();
    trickle.body = std::string(100, 'x');
    trickle.piece = 1;
    trickle.pauseMs = 1000;
    CHttpServerDouble::Reply stall = CAreaService::OkReply();
    stall.stallAt = 0;
    for (const auto& answer : {trickle, stall}) {
        SCOPED_TRACE(answer.stallAt == 0 ? "no answer" : "a byte a second");
        WriteGuideRunFirst(1);
        HallLog::Clear();
        m_areas = std::make_unique<CAreaService>(answer);
        CGuideDlg* guide = Make();
        ASSERT_NE(nullptr, guide);
        const DWORD start = ::GetTickCount();
        guide->ReportArea("Huanan");
        const DWORD held = ::GetTickCount() - start;
        EXPECT_GE(held, 5900u);
        EXPECT_LT(held, 7000u) << "the guide was held past the time-out";
        EXPECT_TRUE(HallLog::Has("hall: the area report failed"));
        m_areas = std::make_unique<CAreaService>();  // the held connections go with the slow one
        GoToDistricts(guide);
        ClickAt(guide, GuideDistrict(2)->at, GUIDE_DISTRICT_WIDTH, GUIDE_DISTRICT_HEIGHT);
        EXPECT_TRUE(guide->HasEnded());
        EXPECT_EQ(0, ReadGuideRunFirst());
        EXPECT_EQ(1, HallLog::Count("Quorradine: OnGuideDone 3"));
        m_guide.reset();
    }
}

// No logged-in player: the choice is still recorded and told, without a report.
TEST_F(GuideDialog, WithoutAPlayerNothingIsReported)
{
    CGuideDlg* guide = Make();
    ASSERT_NE(nullptr, guide);
    const DWORD id = static_cast<DWORD>(PlayerManager.GetFirst()->GetValue(0));
    PlayerManager.RemoveObject(id);
    guide->ChooseArea("Huazhong", 4);
    PlayerManager.CreateObject(id);
    EXPECT_TRUE(HallLog::Has("Quorradine: OnGuideDone 4"));
    EXPECT_EQ(0, ReadGuideRunFirst());
    EXPECT_TRUE(AreaReports().empty());
}

// The frame's own guide: made at the start when doRunFirst is 1 and shown over the frame at its
// first paint; the hall's end takes a guide that still stands (no report, shown again at the
// next start); once it has ended, the next start shows none and tells the server tree 0.
class GuideOnStart : public HallTest {
protected:
    void SetUp() override
    {
        HallTest::SetUp();
        m_areas = std::make_unique<CAreaService>();
    }
    void TearDown() override
    {
        HallTest::TearDown();
        m_areas.reset();
        WriteGuideRunFirst(0);
    }

    CGuideDlg* Start()
    {
        HallLog::Clear();
        if (StartHall() != 1 || !Frame()->m_pGuide) return nullptr;
        CGuideDlg* guide = Frame()->m_pGuide;
        WaitFor([guide] { return guide->IsWindowVisible() != FALSE; }, 5000);
        return guide;
    }
    std::vector<std::string> AreaReports() const { return m_areas->Reports(); }

    std::unique_ptr<CAreaService> m_areas;
};

TEST_F(GuideOnStart, ShownOverTheFrameUntilItEnds)
{
    WriteGuideRunFirst(1);
    CGuideDlg* guide = Start();
    ASSERT_NE(nullptr, guide);
    RECT frame, over;
    ::GetWindowRect(FrameWindow(), &frame);
    ::GetWindowRect(guide->m_hWnd, &over);
    EXPECT_TRUE(::EqualRect(&frame, &over));
    EXPECT_EQ(FrameWindow(), ::GetWindow(guide->m_hWnd, GW_OWNER));
    // No 1216 from the start while the guide runs.
    EXPECT_FALSE(HallLog::Has("Quorradine: OnGuideDone"));

    StopHall();
    EXPECT_FALSE(HallLog::Has("Quorradine: OnGuideDone"));
    EXPECT_TRUE(AreaReports().empty());
    EXPECT_EQ(1, ReadGuideRunFirst());

    guide = Start();
    ASSERT_NE(nullptr, guide);
    ClickAt(guide, GuideSkipAt(), 20, 10);
    EXPECT_EQ(0, ReadGuideRunFirst());
    WaitFor([this] { return !AreaReports().empty(); }, 5000);
    EXPECT_EQ(1u, AreaReports().size());
    StopHall();

    HallLog::Clear();
    ASSERT_EQ(1, StartHall());
    EXPECT_EQ(nullptr, Frame()->m_pGuide);
    EXPECT_EQ(1, HallLog::Count("Quorradine: OnGuideDone"));
    EXPECT_TRUE(HallLog::Has("Quorradine: OnGuideDone 0"));
    EXPECT_EQ(1u, AreaReports().size());
}

}  // namespace
