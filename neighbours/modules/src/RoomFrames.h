// CRoomFrames: the bytes a room link has received, and the frames taken from them one at a
// time at an offset (RoomLink_win.h gives the frames' form): a burst of frames is handed on
// where it lies, and what was taken leaves the bytes only when more are added. Platform-free.
#pragma once

#include <cstddef>
#include <string>

class CRoomFrames {
public:
    enum class Status {
        Frame,     // a whole frame was taken
        NeedMore,  // no whole frame yet; the bytes may still be good
        Bad,       // the bytes are not frames
    };

    // Received bytes; those of the frames already taken go first.
    void Add(const char* data, size_t size);
    // The next whole frame, header and body, copied into frame (the caller may clear the
    // bytes while it uses it).
    Status Take(std::string& frame);
    // Bytes held that no frame taken has used.
    size_t Held() const { return m_bytes.size() - m_taken; }
    void Clear();

private:
    std::string m_bytes;
    size_t m_taken = 0;
};
