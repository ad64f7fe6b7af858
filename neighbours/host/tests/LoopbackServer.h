// A blocking TCP server on 127.0.0.1 for the Windows tests: each accepted connection is handed
// to the handler on a thread of its own. Stops (and joins every thread) when destroyed.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One thread accepts and each connection has a worker; m_mutex guards m_open and m_workers, which
// both sides use. The worker closes the socket after the handler returns, so a handler must not
// close it.
class CLoopbackServer {
public:
    using Handler = std::function<void(SOCKET)>;

    explicit CLoopbackServer(Handler handler) : m_handler(std::move(handler))
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is left at 0, so the system picks a free one and getsockname reads it back for
        // Port.
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listener, 128);
        int length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { AcceptLoop(); });
    }

    ~CLoopbackServer()
    {
        // Closing the listener makes accept fail, which ends AcceptLoop. Joining it first means no
        // worker can be added after the list is taken below.
        closesocket(m_listener);
        m_acceptor.join();
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // A shutdown wakes a handler blocked in recv or send but leaves the closing to its
            // worker.
            for (SOCKET s : m_open) shutdown(s, SD_BOTH);
            // The threads are joined outside the lock, because each worker needs the mutex to
            // finish and would otherwise deadlock with this.
            workers.swap(m_workers);
        }
        for (auto& worker : workers) worker.join();
        WSACleanup();
    }

    WORD Port() const { return m_port; }

    // Receives until count bytes arrived or the peer closed; the bytes received.
    static std::string ReceiveExactly(SOCKET s, size_t count)
    {
        std::string bytes;
        char chunk[4096];
        while (bytes.size() < count) {
            int want = static_cast<int>(std::min(sizeof chunk, count - bytes.size()));
            int got = recv(s, chunk, want, 0);
            // A close or an error ends the wait, so callers must expect fewer bytes than they
            // asked for.
            if (got <= 0) break;
            bytes.append(chunk, got);
        }
        return bytes;
    }

    // Receives up to and including the blank line that ends an HTTP head.
    static std::string ReceiveHead(SOCKET s)
    {
        std::string head;
        char c;
        // Reading single bytes leaves whatever follows the head in the socket for a later
        // ReceiveExactly.
        while (head.size() < 65536 && recv(s, &c, 1, 0) == 1) {
            head.push_back(c);
            if (head.size() >= 4 && head.compare(head.size() - 4, 4, "\r\n\r\n") == 0) break;
        }
        return head;
    }

    static void SendAll(SOCKET s, const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            int n = send(s, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
            // A failed send gives up without a report.
            if (n <= 0) return;
            sent += n;
        }
    }

private:
    void AcceptLoop()
    {
        for (;;) {
            SOCKET client = accept(m_listener, nullptr, nullptr);
            if (client == INVALID_SOCKET) return;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open.push_back(client);
            m_workers.emplace_back([this, client] {
                m_handler(client);
                std::lock_guard<std::mutex> inner(m_mutex);
                // The entry is cleared under the lock before the close, since Windows may give the
                // same socket value to a later connection, which the destructor would then shut
                // down through a stale entry.
                for (auto& s : m_open)
                    if (s == client) s = INVALID_SOCKET;
                closesocket(client);
            });
        }
    }

    Handler m_handler;
    SOCKET m_listener = INVALID_SOCKET;
    WORD m_port = 0;
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<SOCKET> m_open;
    std::vector<std::thread> m_workers;
};
