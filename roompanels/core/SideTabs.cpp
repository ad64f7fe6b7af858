/*
 * Turns clicks into tab state and an action for the view to carry out. HitTestMatchView names the
 * place under a point and MatchTabs::Press acts on that place, while AntiCheatTabs::Press tests x
 * itself. There a fetch turns its tab's lock on and names a timer, and the lock stays on until
 * Unlock gets that timer's id.
 */
#include "SideTabs.h"

namespace roompanels {

namespace {

bool Within(int value, int from, int to) { return value >= from && value <= to; }

}  // namespace

bool IsOverMatchBar(int x, int y, int viewWidth) { return Within(x, 3, viewWidth - 3) && Within(y, 357, 379); }

MatchHit HitTestMatchView(int x, int y, int viewWidth)
{
    if (IsOverMatchBar(x, y, viewWidth)) return MatchHit::kBar;
    if (y <= 98 || y >= 130) return MatchHit::kNone;
    if (Within(x, 6, 65)) return MatchHit::kRankingTab;
    if (Within(x, 68, 127)) return MatchHit::kRewardTab;
    if (Within(x, 130, 189)) return MatchHit::kTaskTab;
    return MatchHit::kNone;
}

int ShareKindAt(int x, int y)
{
    if (!Within(y, 73, 89)) return 0;
    static const struct {
        int from, kind;
    } kinds[] = {{190, 1}, {212, 3}, {234, 2}, {256, 4}};
    // Both ends count, so each kind is 17 pixels wide with gaps between: x 206 is kind 1, 207 to
    // 211 give 0, 212 is kind 3.
    for (const auto& k : kinds)
        if (Within(x, k.from, k.from + 16)) return k.kind;
    return 0;
}

MatchTabs::Action MatchTabs::Press(MatchHit hit)
{
    switch (hit) {
    case MatchHit::kBar:
        return m_current == kRanking ? Action::kOpenMatchList : Action::kNone;
    case MatchHit::kRankingTab:
        if (m_current == kRanking) return Action::kNone;
        m_current = kRanking;
        return Action::kShowRanking;
    case MatchHit::kRewardTab:
        m_rewardDot = false;
        if (m_current == kRewards) return Action::kNone;
        m_current = kRewards;
        return Action::kFetchRewards;
    case MatchHit::kTaskTab:
        m_taskDot = false;
        if (m_current == kTasks) return Action::kNone;
        m_current = kTasks;
        return Action::kFetchTasks;
    case MatchHit::kNone:
        break;
    }
    return Action::kNone;
}

AntiCheatTabs::Action AntiCheatTabs::Press(int x)
{
    Action action;
    if (x > 0 && x < 61) {
        // The lock holds back only a repeat press on the shown tab; coming from another tab
        // fetches again even while it is on.
        if (m_current != kRewards || !m_rewardLock) {
            m_current = kRewards;
            m_rewardLock = true;
            action = {kRewards, kRewardLockTimer};
        }
    } else if (x > 61 && x < 122) {
        if (m_current != kTasks || !m_taskLock) {
            m_current = kTasks;
            m_taskLock = true;
            // Cleared only along with a fetch: a press the lock holds back leaves the dot on.
            m_taskDot = false;
            action = {kTasks, kTaskLockTimer};
        }
    } else if (x > 122 && x < 183) {
        if (HasRecordTab() && m_current != kRecord) {
            m_current = kRecord;
            action = {kRecord, 0};
        }
    }
    return action;
}

void AntiCheatTabs::Unlock(unsigned timerId)
{
    if (timerId == kRewardLockTimer) m_rewardLock = false;
    if (timerId == kTaskLockTimer) m_taskLock = false;
}

std::vector<std::pair<int, int>> AntiCheatTabs::UnderlineSpans(int stripWidth) const
{
    // The gap between spans lies under the shown tab, x 62 to 120 for tasks.
    switch (m_current) {
    case kRewards:
        return {{60, stripWidth}};
    case kTasks:
        return {{0, 62}, {121, stripWidth}};
    default:
        return {{0, 123}, {182, stripWidth}};
    }
}

}  // namespace roompanels
