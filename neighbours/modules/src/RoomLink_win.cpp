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
    if (m_socket != INVALID_SOCKET) closesocket(m_socket);
    m_socket = INVALID_SOCKET;
    m_received.clear();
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
        Receive();
        break;
    case FD_CLOSE:
        Receive();
        Close();
        m_sink.OnRoomClosed();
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

void CRoomLink::Receive()
{
    if (m_socket == INVALID_SOCKET) return;
    char buffer[4096];
    const int read = recv(m_socket, buffer, sizeof buffer, 0);
    if (read <= 0) return;
    m_received.append(buffer, static_cast<size_t>(read));
    if (!TakeFrames()) {
        Close();
        m_sink.OnRoomClosed();
    }
}

bool CRoomLink::TakeFrames()
{
    for (;;) {
        size_t size = 0;
        const auto* data = reinterpret_cast<const BYTE*>(m_received.data());
        const host::FrameStatus status = host::InspectFrame(data, m_received.size(), size);
        if (status == host::FrameStatus::Bad) return false;
        if (status == host::FrameStatus::NeedMore) return true;
        tagPacketHeader header;
        std::memcpy(&header, data, sizeof header);
        const std::string frame = m_received.substr(0, size);
        m_received.erase(0, size);
        Dispatch(header.dwCommand, reinterpret_cast<const BYTE*>(frame.data()) + sizeof header, size - sizeof header);
        if (m_socket == INVALID_SOCKET) return true;  // the sink closed the link
    }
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
