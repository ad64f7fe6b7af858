// libFuzzer target for the room link's frames: whatever bytes come, in whatever pieces (the
// first byte picks the piece size), and however few frames are taken between pieces (the
// second byte picks how many at most, as a link's turn that ends at its bound), the frames
// taken are exactly those a plain reader taking one frame at a time from the front gives, in
// order, with the same verdict; what is held grows by what is added.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "RoomFrames.h"
#include "hostengine/HostFrame.h"

namespace {

struct Outcome {
    std::vector<std::string> frames;
    bool bad = false;
};

Outcome Plain(const uint8_t* data, size_t size)
{
    Outcome out;
    size_t at = 0;
    for (;;) {
        size_t frameSize = 0;
        const host::FrameStatus status = host::InspectFrame(data + at, size - at, frameSize);
        if (status == host::FrameStatus::Bad) out.bad = true;
        if (status != host::FrameStatus::Complete) return out;
        out.frames.emplace_back(reinterpret_cast<const char*>(data + at), frameSize);
        at += frameSize;
    }
}

Outcome InPieces(const uint8_t* data, size_t size, size_t piece, size_t perPiece)
{
    Outcome out;
    CRoomFrames frames;
    std::string frame;
    auto take = [&](size_t most) {
        for (size_t taken = 0; taken < most; ++taken) {
            const CRoomFrames::Status status = frames.Take(frame);
            if (status == CRoomFrames::Status::Bad) out.bad = true;
            if (status != CRoomFrames::Status::Frame) return false;
            out.frames.push_back(frame);
        }
        return true;
    };
    for (size_t at = 0; at < size && !out.bad; at += piece) {
        const size_t held = frames.Held();
        frames.Add(reinterpret_cast<const char*>(data + at), std::min(piece, size - at));
        if (frames.Held() != held + std::min(piece, size - at)) std::abort();
        take(perPiece);
    }
    while (!out.bad && take(1)) {
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const size_t piece = 1 + data[0] % 64 * 7;
    const size_t perPiece = data[1] % 8;
    const Outcome plain = Plain(data + 2, size - 2);
    const Outcome read = InPieces(data + 2, size - 2, piece, perPiece);
    if (read.bad != plain.bad || read.frames != plain.frames) std::abort();
    return 0;
}
