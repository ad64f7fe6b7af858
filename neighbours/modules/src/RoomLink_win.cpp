#include "RoomLink_win.h"

#include <ws2tcpip.h>

#include <cstring>

#include "common/PacketHeader.h"
#include "hostengine/HostFrame.h"

namespace {

void PutU32(std::string& out, DWORD value)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

DWORD ReadU32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24); }

}  // namespace

bool CRoomLink::Connect(HWND window, const char* address, WORD port, DWORD roomId, DWORD userId)
{
    Close();
    m_window = window;
    m_roomId = roomId;
    m_userId = userId;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    if (!address || inet_pton(AF_INET, address, &target.sin_addr) != 1) return false;
    m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_socket == INVALID_SOCKET) return false;
    if (WSAAsyncSelect(m_socket, window, WM_ROOM_SOCKET, FD_CONNECT | FD_READ | FD_CLOSE) != 0 ||
        (connect(m_socket, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0 &&
         WSAGetLastError() != WSAEWOULDBLOCK)) {
        Close();
        return false;
    }
    return true;
}

void CRoomLink::Close()
{
    if (m_yielding) ::KillTimer(m_window, ROOM_LINK_TIMER);
    m_yielding = false;
    m_peerClosed = false;
    if (m_socket != INVALID_SOCKET) closesocket(m_socket);
    m_socket = INVALID_SOCKET;
    m_received.Clear();
}

void CRoomLink::OnSocketMessage(WPARAM wParam, LPARAM lParam)
{
    if (static_cast<SOCKET>(wParam) != m_socket || m_socket == INVALID_SOCKET) return;
    const int error = WSAGETSELECTERROR(lParam);
    switch (WSAGETSELECTEVENT(lParam)) {
    case FD_CONNECT:
        if (error == 0) SendEnter();
        else Close();
        m_sink.OnRoomConnected(error);
        break;
    case FD_READ:
        if (!m_yielding) Turn();
        break;
    case FD_CLOSE:
        // What came before the server's close is still taken, in turns; then the link goes.
        m_peerClosed = true;
        if (!m_yielding) Turn();
        break;
    default:
        break;
    }
}

void CRoomLink::SendEnter()
{
    std::string body;
    PutU32(body, m_roomId);
    PutU32(body, m_userId);
    tagPacketHeader header{PACKET_HEADER_MAGIC, static_cast<WORD>(body.size()), 0, 0, ROOM_ENTER, 0};
    std::string frame(reinterpret_cast<const char*>(&header), sizeof header);
    frame += body;
    // A dozen bytes on a fresh link: one send takes them.
    send(m_socket, frame.data(), static_cast<int>(frame.size()), 0);
}

void CRoomLink::OnTimer()
{
    if (m_yielding) Turn();
}

void CRoomLink::Turn()
{
    const bool more = TakeTurn();
    if (m_socket == INVALID_SOCKET) return;
    if (!more && m_peerClosed) {
        Close();
        m_sink.OnRoomClosed();
    } else if (more && !m_yielding) {
        // A period, not a one-shot: a turn comes every 10 ms however long the one before
        // took, and only when no input or paint waits.
        m_yielding = ::SetTimer(m_window, ROOM_LINK_TIMER, USER_TIMER_MINIMUM, nullptr) != 0;
        // Without a timer the link cannot yield; it goes on at the next turn rather than stall.
        if (!m_yielding) ::PostMessageA(m_window, WM_ROOM_SOCKET, m_socket, WSAMAKESELECTREPLY(FD_READ, 0));
    } else if (!more && m_yielding) {
        ::KillTimer(m_window, ROOM_LINK_TIMER);
        m_yielding = false;
    }
}

bool CRoomLink::TakeTurn()
{
    int frames = 0;
    size_t read = 0;
    std::string frame;
    // A turn that ends at its bound may find nothing left: the next one then just stops.
    while (m_socket != INVALID_SOCKET && frames < kFramesPerTurn) {
        switch (m_received.Take(frame)) {
        case CRoomFrames::Status::Bad:
            Close();
            m_sink.OnRoomClosed();
            return false;
        case CRoomFrames::Status::Frame: {
            ++frames;
            tagPacketHeader header;
            std::memcpy(&header, frame.data(), sizeof header);
            Dispatch(header.dwCommand, reinterpret_cast<const BYTE*>(frame.data()) + sizeof header,
                     frame.size() - sizeof header);
            break;
        }
        case CRoomFrames::Status::NeedMore: {
            if (read >= kBytesPerTurn) return true;
            char buffer[16 * 1024];
            const int got = recv(m_socket, buffer, sizeof buffer, 0);
            // Nothing more now: FD_READ tells when there is (or FD_CLOSE that there is none);
            // after FD_CLOSE, everything is taken.
            if (got <= 0) return false;
            m_received.Add(buffer, static_cast<size_t>(got));
            read += static_cast<size_t>(got);
            break;
        }
        }
    }
    return m_socket != INVALID_SOCKET;
}

void CRoomLink::Dispatch(DWORD command, const BYTE* body, size_t size)
{
    if (command == ROOM_WELCOME && size >= 6) {
        const DWORD roomId = ReadU32(body);
        const size_t length = body[4] | (body[5] << 8);
        if (6 + length + 4 <= size) {
            m_sink.OnRoomWelcome(roomId, std::string(reinterpret_cast<const char*>(body) + 6, length),
                                 ReadU32(body + 6 + length));
            return;
        }
    }
    m_sink.OnRoomPacket(command, body, size);
}
