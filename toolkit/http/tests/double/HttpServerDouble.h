// CHttpServerDouble: an HTTP/1.1 server on 127.0.0.1 for tests and benchmarks of HTTP clients.
// The test decides each reply (status, headers, body, pieces and pauses, a stall at any byte)
// and reads back every request received. One thread per connection; connections are kept
// alive between requests. Destroying it releases stalls, closes every connection and joins
// every thread. Windows only (Winsock).
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CHttpServerDouble {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string head;  // request line and header lines, up to the blank line
        std::string body;
    };

    struct Reply {
        int status = 200;
        std::string reason = "OK";
        std::string headers;         // extra header lines, each ending in "\r\n"
        std::string body;
        bool contentLength = true;   // false: no Content-Length, the close ends the body
        size_t piece = 0;            // > 0: the reply goes out in writes of this many bytes
        DWORD pauseMs = 0;           // pause before each write
        bool headFirst = false;      // the head goes out at once; the pieces and pauses are the body's
        size_t stallAt = npos;       // hold the connection after this many reply bytes
        bool close = false;          // close the connection after the reply
    };
    static constexpr size_t npos = static_cast<size_t>(-1);

    using Handler = std::function<Reply(const Request&)>;

    explicit CHttpServerDouble(Handler handler) : m_handler(std::move(handler))
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listener, SOMAXCONN);
        int length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { AcceptLoop(); });
    }

    ~CHttpServerDouble()
    {
        m_stopping = true;
        SetEvent(m_release);
        closesocket(m_listener);
        m_acceptor.join();
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (SOCKET s : m_open)
                if (s != INVALID_SOCKET) shutdown(s, SD_BOTH);
            workers.swap(m_workers);
        }
        for (auto& worker : workers) worker.join();
        CloseHandle(m_release);
        WSACleanup();
    }

    CHttpServerDouble(const CHttpServerDouble&) = delete;
    CHttpServerDouble& operator=(const CHttpServerDouble&) = delete;

    WORD Port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // Lets every stalled reply go on (and new ones pass their stall at once).
    void ReleaseStalls() { SetEvent(m_release); }

    std::vector<Request> Requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    size_t RequestCount() const { return m_requestCount.load(); }
    size_t ConnectionCount() const { return m_connectionCount.load(); }
    // The first bytes of each connection that did not start with a readable request (a TLS
    // greeting, for instance).
    std::vector<std::string> Unreadable() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_unreadable;
    }
    // Keeps requests for Requests(); a benchmark turns it off.
    void KeepRequests(bool keep) { m_keep = keep; }

private:
    void AcceptLoop()
    {
        for (;;) {
            SOCKET client = accept(m_listener, nullptr, nullptr);
            if (client == INVALID_SOCKET) return;
            int one = 1;
            setsockopt(client, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
            // Reads wake up now and then to see whether the server is stopping: a client that
            // keeps an idle connection open must not hold up the destructor.
            DWORD pollMs = 50;
            setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&pollMs), sizeof pollMs);
            ++m_connectionCount;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open.push_back(client);
            m_workers.emplace_back([this, client] {
                Serve(client);
                std::lock_guard<std::mutex> inner(m_mutex);
                for (auto& s : m_open)
                    if (s == client) s = INVALID_SOCKET;
                closesocket(client);
            });
        }
    }

    void Serve(SOCKET s)
    {
        std::string pending;
        bool first = true;
        for (;;) {
            Request request;
            if (!ReadRequest(s, pending, request)) {
                if (first && !pending.empty()) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_unreadable.push_back(pending.substr(0, 16));
                }
                return;
            }
            first = false;
            ++m_requestCount;
            if (m_keep) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(request);
            }
            const Reply reply = m_handler(request);
            if (!Answer(s, reply) || reply.close) return;
        }
    }

    static size_t ContentLength(const std::string& head)
    {
        std::string lower(head);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        size_t at = lower.find("\r\ncontent-length:");
        if (at == std::string::npos) return 0;
        return static_cast<size_t>(std::strtoul(lower.c_str() + at + 17, nullptr, 10));
    }

    // Reads one request; pending carries bytes that came after the previous one.
    bool ReadRequest(SOCKET s, std::string& pending, Request& request)
    {
        size_t end;
        while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
            if (pending.size() > 65536 || !Receive(s, pending)) return false;
            // Whatever does not start like a request line (a TLS greeting) is not waited on.
            if (pending[0] < 'A' || pending[0] > 'Z') return false;
        }
        request.head = pending.substr(0, end + 4);
        pending.erase(0, end + 4);
        const size_t length = ContentLength(request.head);
        while (pending.size() < length) {
            if (!Receive(s, pending)) return false;
        }
        request.body = pending.substr(0, length);
        pending.erase(0, length);
        const size_t space = request.head.find(' ');
        const size_t space2 = request.head.find(' ', space + 1);
        request.method = request.head.substr(0, space);
        request.path = request.head.substr(space + 1, space2 - space - 1);
        return true;
    }

    bool Receive(SOCKET s, std::string& into)
    {
        char chunk[16384];
        for (;;) {
            int got = recv(s, chunk, sizeof chunk, 0);
            if (got > 0) {
                into.append(chunk, got);
                return true;
            }
            if (got == 0 || WSAGetLastError() != WSAETIMEDOUT || m_stopping) return false;
        }
    }

    bool Answer(SOCKET s, const Reply& reply)
    {
        std::string bytes = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
        if (reply.contentLength) bytes += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        if (!reply.contentLength || reply.close) bytes += "Connection: close\r\n";
        bytes += reply.headers + "\r\n" + reply.body;
        const size_t piece = reply.piece ? reply.piece : bytes.size();
        size_t sent = 0;
        if (reply.headFirst) {
            sent = bytes.size() - reply.body.size();
            if (!SendAll(s, bytes.data(), sent)) return false;
        }
        while (sent < bytes.size() || sent == reply.stallAt) {
            if (sent == reply.stallAt) {
                WaitForSingleObject(m_release, INFINITE);
                if (sent == bytes.size()) break;
            }
            if (reply.pauseMs) Sleep(reply.pauseMs);
            size_t n = std::min(piece, bytes.size() - sent);
            if (reply.stallAt > sent) n = std::min(n, reply.stallAt - sent);
            if (!SendAll(s, bytes.data() + sent, n)) return false;
            sent += n;
        }
        return reply.contentLength;
    }

    // A client that stops reading (one that refused a reply past its bound, say) must hold
    // neither the sender nor the destructor: the writes wait for room a little at a time and
    // look at the stopping flag meanwhile, as the reads do.
    bool SendAll(SOCKET s, const char* data, size_t length)
    {
        u_long nonBlocking = 1;
        ioctlsocket(s, FIONBIO, &nonBlocking);
        size_t sent = 0;
        bool ok = true;
        while (ok && sent < length) {
            int n = send(s, data + sent, static_cast<int>(std::min<size_t>(length - sent, 1 << 20)), 0);
            if (n > 0) {
                sent += static_cast<size_t>(n);
            } else if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK && !m_stopping) {
                fd_set writable;
                FD_ZERO(&writable);
                FD_SET(s, &writable);
                timeval wait{0, 50000};
                select(0, nullptr, &writable, nullptr, &wait);
            } else {
                ok = false;
            }
        }
        u_long blocking = 0;
        ioctlsocket(s, FIONBIO, &blocking);
        return ok;
    }

    Handler m_handler;
    HANDLE m_release = nullptr;
    SOCKET m_listener = INVALID_SOCKET;
    WORD m_port = 0;
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    std::vector<SOCKET> m_open;
    std::vector<std::thread> m_workers;
    std::vector<Request> m_requests;
    std::vector<std::string> m_unreadable;
    std::atomic<size_t> m_requestCount{0};
    std::atomic<size_t> m_connectionCount{0};
    std::atomic<bool> m_keep{true};
    std::atomic<bool> m_stopping{false};
};
