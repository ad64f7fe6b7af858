/*
 * Serves each connection on its own worker thread while one acceptor thread waits on the listener.
 * Handlers and the destructor share the socket and thread lists under m_mutex.
 */
#include "testsupport/LoopbackServer.h"

CLoopbackServer::CLoopbackServer(Handler handler) : m_handler(std::move(handler))
{
    // Started in the body, once every member the loop uses is constructed.
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

CLoopbackServer::~CLoopbackServer()
{
    m_listener.Close();
    // After this join no connection or worker can be added.
    m_acceptor.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (SOCKET s : m_open)
            if (s != INVALID_SOCKET) shutdown(s, SD_BOTH);
        workers.swap(m_workers);
    }
    // Joined without the lock, because each worker needs m_mutex to finish.
    for (auto& worker : workers) worker.join();
}

void CLoopbackServer::AcceptLoop()
{
    for (;;) {
        SOCKET client = m_listener.Accept();
        if (client == INVALID_SOCKET) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open.push_back(client);
        m_workers.emplace_back([this, client] {
            m_handler(client);
            std::lock_guard<std::mutex> inner(m_mutex);
            // Cleared before closing under the same lock, so the destructor cannot shut down a
            // reused handle.
            for (auto& s : m_open)
                if (s == client) s = INVALID_SOCKET;
            closesocket(client);
        });
    }
}
