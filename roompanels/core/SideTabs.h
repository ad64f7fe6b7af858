// The views' clickable places and their tab strips: which tab is shown, which red dots are on,
// the anti-cheat tabs' 3-second locks, and what a press asks the view to do. Platform-free: the
// windows paint from this state and carry out the actions.
//   MatchHit, HitTestMatchView, IsOverMatchBar, ShareKindAt, MatchTabs, AntiCheatTabs
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "hall/RoomId.h"

namespace roompanels {

// Places of a match view (view coordinates).
enum class MatchHit { kNone, kBar, kRankingTab, kRewardTab, kTaskTab };

// The bar that opens the full ranking (x 3 to width - 3, y 357 to 379, inclusive), else the
// tabs in the band 98 < y < 130: x 6 to 65, 68 to 127, 130 to 189.
MatchHit HitTestMatchView(int x, int y, int viewWidth);
bool IsOverMatchBar(int x, int y, int viewWidth);

// The share kind under a point of the own-rank card (y 73 to 89): 1 at x 190 to 206, 3 at 212
// to 228, 2 at 234 to 250, 4 at 256 to 272; 0 elsewhere.
int ShareKindAt(int x, int y);

// The match view's tab strip: ranking (0), rewards (1), tasks (2), and the two red dots.
class MatchTabs {
public:
    enum Tab { kRanking = 0, kRewards = 1, kTasks = 2 };
    enum class Action { kNone, kOpenMatchList, kShowRanking, kFetchRewards, kFetchTasks };

    // A left-button press on a place. The bar opens the match list on the ranking tab only; a
    // tab is chosen only when another is shown; the reward and task tabs clear their dot even
    // when they are shown already.
    Action Press(MatchHit hit);

    int Current() const { return m_current; }
    bool RewardDot() const { return m_rewardDot; }
    bool TaskDot() const { return m_taskDot; }
    void SetRewardDot(bool on) { m_rewardDot = on; }
    void SetTaskDot(bool on) { m_taskDot = on; }

private:
    int m_current = kRanking;
    bool m_rewardDot = false;
    bool m_taskDot = false;
};

// The anti-cheat record area's tab strip: rewards (0), tasks (1), game record (2, only in rooms
// of game 54). Pressing the shown reward or task tab fetches again only once its lock, set by
// the fetch for 3 seconds, is off; the two locks are apart.
class AntiCheatTabs {
public:
    enum Tab { kRewards = 0, kTasks = 1, kRecord = 2 };
    // The timers that turn the locks off, and how long they run.
    static constexpr unsigned kRewardLockTimer = 123;
    static constexpr unsigned kTaskLockTimer = 124;
    static constexpr unsigned kLockMilliseconds = 3000;

    struct Action {
        int tab = -1;             // the tab to tell the record area, -1 for none
        unsigned lockTimer = 0;   // a lock timer to start, 0 for none
    };

    // A left-button press at x (strip coordinates; y is not looked at).
    Action Press(int x);
    // A lock timer ran out: its lock goes off (the caller kills the timer).
    void Unlock(unsigned timerId);

    void SetRoom(uint32_t roomId) { m_roomId = roomId; }
    uint32_t RoomId() const { return m_roomId; }
    bool HasRecordTab() const { return CRoomId(m_roomId).Kind() == 54; }
    int Current() const { return m_current; }
    bool TaskDot() const { return m_taskDot; }
    void SetTaskDot(bool on) { m_taskDot = on; }
    bool RewardLocked() const { return m_rewardLock; }
    bool TaskLocked() const { return m_taskLock; }

    // Where the 2-pixel line under the tabs that are not shown runs: [from, to) spans.
    std::vector<std::pair<int, int>> UnderlineSpans(int stripWidth) const;

private:
    int m_current = kRewards;
    bool m_rewardLock = false;
    bool m_taskLock = false;
    bool m_taskDot = false;
    uint32_t m_roomId = 0;
};

}  // namespace roompanels
