/*
 * Pins down the logic behind a game room's side panels without any window: which view a room kind
 * gets, how ranks and rates become text and digit cells, which page addresses are built, and how
 * presses move the two tab strips. Free functions are called with literal inputs, often from a
 * table whose failing row is named by a trace or message, so a new case is usually a new row.
 * MatchTabs and AntiCheatTabs keep state between calls. Their step tables therefore run on one
 * object, and each row expects the state left by the rows above it, so those rows can't be
 * reordered or removed singly.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "RoomKinds.h"
#include "SideAddresses.h"
#include "SideTabs.h"
#include "SideText.h"

using namespace roompanels;

TEST(RoomKinds, TableOfViews)
{
    // The match view and the knock-out view share control id 1506, so the id alone can't tell them
    // apart and both fields are checked. Kinds without a view, including negative and very large
    // ones, give kNone with id 0.
    const struct {
        int kind;
        SideViewClass view;
        int id;
    } cases[] = {
        {0, SideViewClass::kAntiCheat, 1507}, {1, SideViewClass::kNone, 0},       {2, SideViewClass::kMatch, 1506},
        {3, SideViewClass::kAntiCheat, 1507}, {4, SideViewClass::kAntiCheat, 1507}, {5, SideViewClass::kNone, 0},
        {6, SideViewClass::kMatch, 1506},     {7, SideViewClass::kAntiCheat, 1507}, {8, SideViewClass::kKnockOut, 1506},
        {9, SideViewClass::kNone, 0},         {-1, SideViewClass::kNone, 0},        {INT_MAX, SideViewClass::kNone, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const SideViewKind kind = SideViewForRoomKind(c.kind);
        EXPECT_EQ(c.view, kind.viewClass);
        EXPECT_EQ(c.id, kind.controlId);
    }
}

TEST(RoomKinds, RankNumbering)
{
    // Rows count from 0 and ranks from 1. For the kind 6 two neighbouring rows share a rank, as
    // row / 2 + 1 gives: rows 2 and 3 are both rank 2. For kinds 2 and 8 the rank is just row + 1.
    const std::vector<int> single = {1, 2, 3, 4, 5, 6}, pairs = {1, 1, 2, 2, 3, 3};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(single[row], RankOfRow(row, 2));
        EXPECT_EQ(single[row], RankOfRow(row, 8));
        EXPECT_EQ(pairs[row], RankOfRow(row, 6));
    }
}

TEST(SideText, Rates)
{
    // Rates are hundredths cut, not rounded, to one decimal: 5234 is 52.34 and prints 52.3, and 99
    // prints 0.9. The sign must survive a whole part of zero (-34 gives -0.3) but is dropped when
    // nothing is left to show (-5 gives 0.0). The last row is 4294967295, which needs 64 bits; the
    // cast comes before the subtraction because in int it would overflow.
    const struct {
        int64_t rate;
        const char* text;
    } cases[] = {
        {1234, "12.3"},  {5234, "52.3"},  {0, "0.0"},        {99, "0.9"},   {100, "1.0"},
        {10000, "100.0"}, {-1234, "-12.3"}, {-34, "-0.3"},     {-5, "0.0"},   {-100, "-1.0"},
        {INT_MIN, "-21474836.4"}, {INT_MAX, "21474836.4"},
        {static_cast<int64_t>(INT_MAX) - INT_MIN, "42949672.9"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, FormatRate(c.rate)) << c.rate;
}

TEST(SideText, RecordCells)
{
    // Column 0 shows the current value with no arrow; the later columns show the distance between
    // current and period, without a sign, and let the arrow give the direction. The arrow is up
    // when current is at least period, so 12 against 15 is "3" down and an equal pair is "0" up.
    // With rates the difference is taken first and then formatted: 5234 - 5000 = 234, shown as
    // 2.3. The extreme rows need the subtraction done in 64 bits.
    const struct {
        const char* label;
        int column;
        int32_t current, period;
        // True when the values are hundredths to be shown with one decimal, false when they are
        // plain integers.
        bool rate;
        const char* text;
        RecordArrow arrow;
    } cases[] = {
        {"current rank", 0, 12, 15, false, "12", RecordArrow::kNone},
        {"week rank 15: 3 with the down arrow", 1, 12, 15, false, "3", RecordArrow::kDown},
        {"week rank 9: 3 with the up arrow", 1, 12, 9, false, "3", RecordArrow::kUp},
        {"equal: 0 with the up arrow", 2, 12, 12, false, "0", RecordArrow::kUp},
        {"current rate", 0, 5234, 0, true, "52.3", RecordArrow::kNone},
        {"negative current rate", 0, -1234, 0, true, "-12.3", RecordArrow::kNone},
        {"rate above the period's", 3, 5234, 5000, true, "2.3", RecordArrow::kUp},
        {"rate below the period's", 3, 5000, 5234, true, "2.3", RecordArrow::kDown},
        {"extremes do not overflow", 1, INT_MAX, INT_MIN, false, "4294967295", RecordArrow::kUp},
        {"extremes the other way", 1, INT_MIN, INT_MAX, true, "42949672.9", RecordArrow::kDown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const RecordCell cell = RecordCellFor(c.column, c.current, c.period, c.rate);
        EXPECT_EQ(c.text, cell.text);
        EXPECT_EQ(c.arrow, cell.arrow);
    }
}

TEST(SideText, OwnRankDigits)
{
    // Card 280 wide: centre 140.
    auto zero = RankDigits(0, 280);
    // A rank of 0 gives two copies of the placeholder cell instead of the digit 0. That cell is
    // larger than a digit cell, 24 by 30 against 20 by 25, so width and height must come from each
    // cell and not from a constant.
    ASSERT_EQ(2u, zero.size());
    for (const DigitCell& d : zero) {
        EXPECT_EQ(200, d.sourceX) << "the placeholder cell";
        EXPECT_EQ(24, d.width);
        EXPECT_EQ(30, d.height);
        EXPECT_EQ(12, d.y);
    }
    // The placeholders run left to right, 15 and 35 to the right of the centre, while the digits
    // below are listed from the units leftwards.
    EXPECT_EQ(155, zero[0].x);
    EXPECT_EQ(175, zero[1].x);
    EXPECT_EQ(2u, RankDigits(-3, 280).size()) << "no match gives a negative rank: the placeholder";

    // 105: three digits, the k-th from the right at 140 + 45 - 18 k + 10.
    auto three = RankDigits(105, 280);
    ASSERT_EQ(3u, three.size());
    // The source x is 20 times the digit: the units digit 5 is cut from 100, the 0 from 0 and the
    // 1 from 20. For k = 1 the position is 140 + 45 - 18 + 10 = 177.
    const int xs[] = {195, 177, 159}, sources[] = {100, 0, 20};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(xs[k], three[k].x) << k;
        EXPECT_EQ(sources[k], three[k].sourceX) << k;
        EXPECT_EQ(20, three[k].width);
        EXPECT_EQ(25, three[k].height);
    }
    // 2147483647 has ten digits and each gets a cell, so a fixed buffer for fewer would lose some.
    EXPECT_EQ(10u, RankDigits(INT_MAX, 280).size());
}

TEST(SideAddresses, MatchListPages)
{
    const std::string site = "http://www.site.test";
    // The page follows from the room id divided by 1000, so 259001 and 266999 belong to games 259
    // and 266. Games 354 and 357 have a list page only with the knock-out flag and otherwise get
    // the general index page, as do games without a page such as 999 / 1000 = 0. In the escaped
    // rows a space becomes a plus sign, and 赛 is expected as its two GBK bytes C8 FC, not as three
    // UTF-8 bytes.
    const struct {
        uint32_t roomId;
        const char* matchId;
        bool knockOut;
        const char* address;
    } cases[] = {
        {201001, "M1", false, "http://www.site.test/sarpmatch/list.php?matchid=M1"},
        {217001, "M1", true, "http://www.site.test/tovymatch/list.php?matchid=M1"},
        {259001, "20140101A", false, "http://www.site.test/peltmatch/list.php?matchid=20140101A"},
        {266999, "M1", false, "http://www.site.test/dilvmatch/list.php?matchid=M1"},
        {268000, "M1", false, "http://www.site.test/wenbmatch/list.php?matchid=M1"},
        {301005, "M1", false, "http://www.site.test/2013matchs/list.php?matchid=M1"},
        {354001, "M1", false, "http://www.site.test/indexs/index.html"},
        {354001, "M1", true, "http://www.site.test/game354/list.php?lobby=1&matchid=M1&roomId=354001"},
        {357002, "M1", true, "http://www.site.test/game357/list.php?lobby=1&matchid=M1&roomId=357002"},
        {357002, "M1", false, "http://www.site.test/indexs/index.html"},
        {999, "M1", false, "http://www.site.test/indexs/index.html"},
        // The match id is escaped: it cannot add parameters or leave the query.
        {259001, "A&b=1#x y", false, "http://www.site.test/peltmatch/list.php?matchid=A%26b%3D1%23x+y"},
        {354001, "赛", true, "http://www.site.test/game354/list.php?lobby=1&matchid=%C8%FC&roomId=354001"},
        {4294967295u, "M", true, "http://www.site.test/indexs/index.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(c.address, MatchListAddress(site, c.roomId, c.matchId, c.knockOut));
    }
}

TEST(SideAddresses, RulesAndSharePages)
{
    const std::string site = "http://client.site.test";
    // The page name is the whole room id followed directly by the last character of the match id
    // in lower case: "20140101A" gives 259001a.
    EXPECT_EQ("http://client.site.test/game/259001a.html", RulesPageAddress(site, 259001, "20140101A"));
    EXPECT_EQ("http://client.site.test/game/259001b.html", RulesPageAddress(site, 259001, "b"));
    EXPECT_EQ("http://client.site.test/game/2590017.html", RulesPageAddress(site, 259001, "M7"));
    EXPECT_EQ("http://client.site.test/game/1%2F.html", RulesPageAddress(site, 1, "A/")) << "escaped";
    // The last character takes two bytes here, so stepping back a single byte would leave %FC
    // alone, half a character.
    EXPECT_EQ("http://client.site.test/game/1%C8%FC.html", RulesPageAddress(site, 1, "M赛")) << "a whole character";
    EXPECT_EQ("http://client.site.test/game/4294967295x.html", RulesPageAddress(site, 4294967295u, "X"))
        << "room ids are unsigned";
    // Without a match id there is no last character to pick the page, and the result is an empty
    // address; callers have to expect that.
    EXPECT_EQ("", RulesPageAddress(site, 259001, ""));

    // The gid is the room id divided by 1000, worked out unsigned: 259001 gives 259 and 4294967295
    // gives 4294967.
    EXPECT_EQ("http://client.site.test/index/2013trans.html?kind=2&&rank=7&&gid=259", ShareAddress(site, 2, 7, 259001));
    EXPECT_EQ("http://client.site.test/index/2013trans.html?kind=4&&rank=0&&gid=4294967",
              ShareAddress(site, 4, 0, 4294967295u));
}

TEST(MatchTabs, PressesOnTheStripAndTheBar)
{
    // At this width, 277 and 379 are the last x and y still on the bar; one pixel further in
    // either direction hits nothing.
    const int w = 280;
    EXPECT_EQ(MatchHit::kBar, HitTestMatchView(3, 357, w));
    EXPECT_EQ(MatchHit::kBar, HitTestMatchView(277, 379, w));
    EXPECT_EQ(MatchHit::kNone, HitTestMatchView(278, 379, w));
    EXPECT_EQ(MatchHit::kNone, HitTestMatchView(100, 380, w));
    EXPECT_EQ(MatchHit::kNone, HitTestMatchView(10, 98, w)) << "the band is 98 < y < 130";
    // The ranking tab includes both x 6 and x 65, and a narrow gap that belongs to no tab
    // separates it from the rewards. Vertically 99 and 129 are the first and last rows that count.
    EXPECT_EQ(MatchHit::kRankingTab, HitTestMatchView(6, 99, w));
    EXPECT_EQ(MatchHit::kRankingTab, HitTestMatchView(65, 129, w));
    EXPECT_EQ(MatchHit::kNone, HitTestMatchView(66, 110, w));
    EXPECT_EQ(MatchHit::kRewardTab, HitTestMatchView(68, 110, w));
    EXPECT_EQ(MatchHit::kTaskTab, HitTestMatchView(189, 110, w));
    EXPECT_EQ(MatchHit::kNone, HitTestMatchView(190, 110, w));
    EXPECT_EQ(MatchHit::kNone, HitTestMatchView(10, 130, w));

    using A = MatchTabs::Action;
    MatchTabs tabs;
    tabs.SetRewardDot(true);
    tabs.SetTaskDot(true);
    // A tab acts only when it isn't the shown one, and coming back to rewards fetches them again,
    // so nothing is remembered from the earlier visit. The bar acts only while the ranking tab is
    // shown. Each dot is cleared by its own tab alone: the reward press leaves the task dot on.
    const struct {
        const char* label;
        MatchHit hit;
        A action;
        int current;
        bool rewardDot, taskDot;
    } steps[] = {
        {"the shown ranking tab again: nothing", MatchHit::kRankingTab, A::kNone, 0, true, true},
        {"the bar on the ranking tab opens the list", MatchHit::kBar, A::kOpenMatchList, 0, true, true},
        {"rewards: fetched, dot cleared", MatchHit::kRewardTab, A::kFetchRewards, 1, false, true},
        {"the bar on another tab: nothing", MatchHit::kBar, A::kNone, 1, false, true},
        {"rewards again: nothing", MatchHit::kRewardTab, A::kNone, 1, false, true},
        {"tasks: fetched, dot cleared", MatchHit::kTaskTab, A::kFetchTasks, 2, false, false},
        {"rewards from the task tab fetch again", MatchHit::kRewardTab, A::kFetchRewards, 1, false, false},
        {"ranking", MatchHit::kRankingTab, A::kShowRanking, 0, false, false},
        {"elsewhere: nothing", MatchHit::kNone, A::kNone, 0, false, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.label);
        // Press has to come first, since the getters below read the state it leaves.
        EXPECT_EQ(s.action, tabs.Press(s.hit));
        EXPECT_EQ(s.current, tabs.Current());
        EXPECT_EQ(s.rewardDot, tabs.RewardDot());
        EXPECT_EQ(s.taskDot, tabs.TaskDot());
    }
    // The shown tab clears its dot when pressed again.
    tabs.Press(MatchHit::kTaskTab);
    tabs.SetTaskDot(true);
    // No fetch is asked for, yet the dot goes: clearing it must not hang on the tab having
    // changed.
    EXPECT_EQ(A::kNone, tabs.Press(MatchHit::kTaskTab));
    EXPECT_FALSE(tabs.TaskDot());
}

TEST(MatchTabs, ShareKinds)
{
    // From left to right the buttons are kinds 1, 3, 2 and 4, not in numeric order. Each covers 17
    // pixels with both edges included (190 to 206, then 22 further on for each next one), and y
    // runs from 73 to 89. Kind 0 means the point is on no button.
    const struct {
        int x, y, kind;
    } cases[] = {
        {190, 73, 1}, {206, 89, 1}, {207, 80, 0}, {212, 80, 3}, {228, 80, 3}, {234, 80, 2},
        {250, 80, 2}, {256, 80, 4}, {272, 80, 4}, {273, 80, 0}, {200, 72, 0}, {200, 90, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.kind, ShareKindAt(c.x, c.y)) << c.x << "," << c.y;
}

TEST(AntiCheatTabs, LocksOfThreeSeconds)
{
    AntiCheatTabs tabs;
    // The room has to be one of game 54, or the presses at x 150 would find no record tab.
    tabs.SetRoom(54012);
    tabs.SetTaskDot(true);
    // A press fetches when its tab isn't the shown one or when its lock isn't running, so a lock
    // only holds back repeated presses on the same tab. In the fourth step the reward lock still
    // runs, but the task tab is shown, so rewards are fetched and timer 123 is started again. Each
    // timer frees only its own tab: after 123 runs out, the task tab stays locked until 124 does.
    // The record tab starts no lock; pressing it again while shown does nothing.
    const struct {
        const char* label;
        int x;             // a press, or -1 for the lock timer in `timer` running out
        unsigned timer;
        int tab;           // the tab told to the area, -1 none
        // Zero when the press starts none.
        unsigned lock;     // the lock timer started
        int current;
    } steps[] = {
        {"reward tab, shown already but not locked: fetched", 30, 0, 0, 123, 0},
        {"reward tab within its lock: nothing", 30, 0, -1, 0, 0},
        {"task tab: fetched", 100, 0, 1, 124, 1},
        {"reward tab from another tab: fetched despite its lock", 30, 0, 0, 123, 0},
        {"task tab from another tab: fetched despite its lock", 100, 0, 1, 124, 1},
        {"task tab again: locked", 100, 0, -1, 0, 1},
        {"the reward lock runs out", -1, 123, -1, 0, 1},
        {"task tab is still locked", 100, 0, -1, 0, 1},
        {"the task lock runs out", -1, 124, -1, 0, 1},
        {"task tab: fetched again", 100, 0, 1, 124, 1},
        {"record tab of game 54", 150, 0, 2, 0, 2},
        {"record tab again: nothing", 150, 0, -1, 0, 2},
        {"x 61 lies between two tabs", 61, 0, -1, 0, 2},
        {"x 0 is no tab", 0, 0, -1, 0, 2},
        {"x 183 is no tab", 183, 0, -1, 0, 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.label);
        if (s.x < 0) {
            // Nothing is checked here; the effect shows in the next press on that tab.
            tabs.Unlock(s.timer);
            continue;
        }
        const AntiCheatTabs::Action action = tabs.Press(s.x);
        EXPECT_EQ(s.tab, action.tab);
        EXPECT_EQ(s.lock, action.lockTimer);
        EXPECT_EQ(s.current, tabs.Current());
    }
    EXPECT_FALSE(tabs.TaskDot()) << "the task tab clears the dot";
}

TEST(AntiCheatTabs, RecordTabOnlyInGame54)
{
    // The room id divided by 1000 must be exactly 54, which makes 54000 and 54999 the first and
    // last rooms with the tab.
    const struct {
        uint32_t roomId;
        bool record;
    } cases[] = {{54012, true}, {54000, true}, {54999, true}, {55012, false}, {53999, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roomId);
        AntiCheatTabs tabs;
        tabs.SetRoom(c.roomId);
        EXPECT_EQ(c.record, tabs.HasRecordTab());
        // Where the tab is missing, its place must act as empty space: nothing is told to the area
        // and the first tab stays current.
        EXPECT_EQ(c.record ? 2 : -1, tabs.Press(150).tab);
        EXPECT_EQ(c.record ? 2 : 0, tabs.Current());
    }
}

TEST(AntiCheatTabs, LineUnderTheTabsNotShown)
{
    AntiCheatTabs tabs;
    tabs.SetRoom(54001);
    using Spans = std::vector<std::pair<int, int>>;
    // The line is left open under the current tab. On a fresh object that is the leftmost tab, so
    // a single span remains; the middle and right tabs split the line in two. The argument is
    // where the last span ends.
    EXPECT_EQ((Spans{{60, 274}}), tabs.UnderlineSpans(274));
    tabs.Press(100);
    EXPECT_EQ((Spans{{0, 62}, {121, 274}}), tabs.UnderlineSpans(274));
    tabs.Press(150);
    EXPECT_EQ((Spans{{0, 123}, {182, 274}}), tabs.UnderlineSpans(274));
}
