// CLoopbackServer: a blocking TCP server on 127.0.0.1 that hands each accepted connection to
// a handler on a thread of its own (Windows).
#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "testsupport/Loopback.h"

class CLoopbackServer {
public:
    // Runs on the connection's thread; the connection is closed when it returns.
    using Handler = std::function<void(SOCKET)>;

    explicit CLoopbackServer(Handler handler);
    // Stops accepting, shuts every open connection down (so a blocked handler returns) and
    // joins every thread.
    ~CLoopbackServer();
    CLoopbackServer(const CLoopbackServer&) = delete;
    CLoopbackServer& operator=(const CLoopbackServer&) = delete;

    WORD Port() const { return m_listener.Port(); }

private:
    void AcceptLoop();

    Handler m_handler;
    CLoopbackListener m_listener;
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<SOCKET> m_open;
    std::vector<std::thread> m_workers;
};
