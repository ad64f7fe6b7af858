// The texts the hall shows the player in its message box (server notices, module texts), kept
// until the frame shows them one box at a time. A server can send notices in any number: the
// queue holds at most a bound of them, the newest, and counts what it dropped; a text that
// repeats the one received just before it (within a few seconds) is not queued again.
// Platform-free.
//   TNotice, CNoticeQueue, NoticeBoxText
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

// One text to show, and how many older notices were dropped just before it.
struct TNotice {
    std::string text;
    unsigned dropped = 0;
};

// Push may be called from any thread; Take from the one thread that shows the texts. The wake
// flag makes sure that thread is told once, and again only after it found the queue empty.
class CNoticeQueue {
public:
    // At most this many texts wait.
    static constexpr size_t kBound = 8;
    // A text equal to the one received before it, less than this long after it, is a repeat.
    static constexpr uint32_t kRepeatMs = 10000;

    // Queues the text received at nowMs (a millisecond clock that may wrap), dropping the
    // oldest waiting one past the bound. True when the caller is to wake the showing thread:
    // nothing has told it since it last found the queue empty.
    bool Push(std::string text, uint32_t nowMs);
    // The next text, oldest first; false (and the wake flag cleared) when none waits.
    bool Take(TNotice& notice);
    // Forgets every waiting text, the count of dropped ones, the last text and the wake flag.
    void Clear();

    size_t Waiting() const;

private:
    mutable std::mutex m_mutex;
    std::deque<std::string> m_waiting;
    unsigned m_dropped = 0;   // dropped since the last Take that reported it
    std::string m_last;       // the text received last, and when
    uint32_t m_lastMs = 0;
    bool m_bHasLast = false;
    bool m_bWake = false;     // the showing thread has been told and has not yet found the queue empty
};

// The text shown for a notice: after drops, a first line saying how many older notices were
// not shown, then the notice itself.
std::string NoticeBoxText(const TNotice& notice);
