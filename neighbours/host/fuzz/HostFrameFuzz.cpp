// libFuzzer target for reading a link's frames at an offset: whatever bytes come, in whatever
// pieces (the first byte picks the piece size), the reader gives exactly the frames that a
// plain reader taking one frame at a time from the front gives, in order, and stops where it
// does, with the same verdict.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/Buffer.h"
#include "hostengine/HostFrame.h"
#include "hostengine/HostFrameReader.h"
#include "hostengine/HostPacket.h"

namespace {

struct Outcome {
    std::vector<std::string> frames;  // header and body as read
    bool bad = false;
};

std::string FrameOf(CPacket* packet)
{
    const tagPacketHeader header = *dynamic_cast<tagPacketHeader*>(packet);
    std::string frame(reinterpret_cast<const char*>(&header), sizeof header);
    std::string body(static_cast<size_t>(packet->GetSize()), '\0');
    if (!body.empty() && !packet->ReadValue(&body[0], static_cast<UINT>(body.size()))) std::abort();
    return frame + body;
}

// The reference: one frame at a time from the front of all the bytes.
Outcome Plain(const BYTE* data, size_t size)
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

Outcome AtOffset(const BYTE* data, size_t size, size_t piece)
{
    Outcome out;
    CBuffer input;
    CHostReadPacket reuse;
    DWORD offset = 0;
    for (size_t at = 0; at < size && !out.bad; at += piece) {
        input.Add(data + at, static_cast<DWORD>(std::min(piece, size - at)));
        while (CPacket* packet = ReadHostFrameAt(&input, &offset, &out.bad, &reuse)) {
            out.frames.push_back(FrameOf(packet));
            packet->Release();
        }
        if (offset != 0) std::abort();  // a null result leaves nothing read behind
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const size_t piece = 1 + data[0] % 64 * 7;
    const Outcome plain = Plain(data + 1, size - 1);
    const Outcome read = AtOffset(data + 1, size - 1, piece);
    if (read.bad != plain.bad || read.frames != plain.frames) std::abort();
    return 0;
}
