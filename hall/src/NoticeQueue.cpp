#include "NoticeQueue.h"

#include <cstdio>
#include <utility>

bool CNoticeQueue::Push(std::string text, uint32_t nowMs)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // A burst of one text is one box; every repeat keeps the burst going.
    const bool repeat = m_bHasLast && m_last == text && nowMs - m_lastMs < kRepeatMs;
    m_lastMs = nowMs;
    if (!repeat) {
        m_bHasLast = true;
        m_last = text;
        m_waiting.push_back(std::move(text));
        if (m_waiting.size() > kBound) {
            m_waiting.pop_front();
            ++m_dropped;
        }
    }
    if (m_bWake || m_waiting.empty()) return false;
    m_bWake = true;
    return true;
}

bool CNoticeQueue::Take(TNotice& notice)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (m_waiting.empty()) {
        m_bWake = false;
        return false;
    }
    notice.text = std::move(m_waiting.front());
    m_waiting.pop_front();
    notice.dropped = m_dropped;
    m_dropped = 0;
    return true;
}

void CNoticeQueue::Clear()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_waiting.clear();
    m_dropped = 0;
    m_last.clear();
    m_bHasLast = false;
    m_bWake = false;
}

size_t CNoticeQueue::Waiting() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_waiting.size();
}

std::string NoticeBoxText(const TNotice& notice)
{
    if (notice.dropped == 0) return notice.text;
    // First, so that the box's cut of an address in the notice cannot take it away.
    char line[64];
    std::snprintf(line, sizeof line, "（另有 %u 条较早的通知未能显示）\r\n", notice.dropped);
    return line + notice.text;
}
