// The side views' worker threads and the token through which a worker reports to a view.
//   CViewToken, ViewToken, StartSideWorker, RunningSideWorkers
//
// Lifetime rule: a worker never touches a window or a view object. It owns what it fetched,
// reports it with SendMessage through the view's token (the receiver reads the records during
// the call and copies what it keeps), and frees it afterwards whether or not the view was still
// there. A view revokes its token as its window is destroyed; a worker whose token is revoked
// sends nothing. The user-interface thread never waits for a worker, so a worker blocked in
// SendMessage always gets its answer. Each worker holds the library loaded until it ends.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>

namespace roompanels {

// What a worker knows of the view it reports to.
class CViewToken {
public:
    explicit CViewToken(HWND window) : m_window(window) {}
    CViewToken(const CViewToken&) = delete;
    CViewToken& operator=(const CViewToken&) = delete;

    HWND Window() const { return m_window; }
    // On the user-interface thread, as the view's window goes: nothing is sent any more.
    void Revoke() { m_revoked.store(true); }
    bool Revoked() const { return m_revoked.load(); }
    // Sends the message to the view unless the token was revoked or the window is gone; false
    // when it was not delivered.
    bool Send(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr) const;

private:
    const HWND m_window;
    std::atomic<bool> m_revoked{false};
};
typedef std::shared_ptr<CViewToken> ViewToken;

// A view's token, made with its window and revoked when the holder goes or is told to.
class CViewTokenHolder {
public:
    CViewTokenHolder() = default;
    ~CViewTokenHolder() { Revoke(); }
    CViewTokenHolder(const CViewTokenHolder&) = delete;
    CViewTokenHolder& operator=(const CViewTokenHolder&) = delete;

    // A new token for the window (an earlier one is revoked).
    void Open(HWND window);
    void Revoke();
    // The current token; null before Open and after Revoke.
    ViewToken Get() const { return m_token; }

private:
    ViewToken m_token;
};

// Runs work on a new thread of its own (its handle closed at once); false when no thread could
// be made (work is then dropped without running).
bool StartSideWorker(std::function<void()> work);
// Workers started and not yet ended.
int RunningSideWorkers();

}  // namespace roompanels
