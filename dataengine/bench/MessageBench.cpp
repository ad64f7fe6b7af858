// Encoding and loading a typical SOAP message (the login request) and a typical JSON message
// (a room list answer with eight rooms), and building a request's packet as the server end
// does, by name through the data engine.
#include <benchmark/benchmark.h>

#include <string>

#include "common/Buffer.h"
#include "dataengine/HttpExchange.h"
#include "dataengine/ObjectMessages.h"
#include "dataengine/QuillarestEngine.h"
#include "dataengine/SoapMessages.h"

namespace {

// Fills one static packet anew on every call, so its fields are the same whichever benchmark runs
// first. The caller gets a reference to static storage and does not own it.
CUserLoginReq& LoginRequest()
{
    static CUserLoginReq login;
    login.Type_ID = 3;
    login.User_ID = "player10001";
    login.Password = "secret-password";
    login.Server_ID = 2001;
    return login;
}

CRoomListResp& RoomList()
{
    static CRoomListResp rooms;
    // The count must match the loop bound below; both are 8.
    rooms.len = 8;
    for (int i = 0; i < 8; ++i) {
        sRoomInfo& room = rooms.roominfo[i];
        room.serverid = 3000 + i;
        room.port = 9000 + i;
        room.tables = 60;
        room.serverip = "10.0.0.12";
        room.title = "\xbb\xb6\xc0\xd6\xb3\xa1";  // GBK text
        room.ruletext = "base 100, max 5000";
        room.detail = "Daily match, doors open at 20:00";
    }
    return rooms;
}

// Returns a copy of the body because the local buffer ends with this function.
std::string Encoded(CPacket& packet)
{
    CBuffer out;
    packet.EncodeBody(&out);
    return std::string(reinterpret_cast<const char*>(out.m_pData), out.m_dwLength);
}

void Encode(benchmark::State& state, CPacket& packet)
{
    for (auto _ : state) {
        // A new buffer gives each pass the same starting state; its construction and destruction
        // count towards the measured time.
        CBuffer out;
        if (!packet.EncodeBody(&out)) state.SkipWithError("no encoding");
        benchmark::DoNotOptimize(out.m_pData);
    }
}

// Message must be the class of source, since a new Message reads the bytes source wrote. The
// encoding is done once, outside the timed loop, while constructing and destroying the message is
// timed.
template <class Message>
void Load(benchmark::State& state, CPacket& source)
{
    std::string bytes = Encoded(source);
    for (auto _ : state) {
        Message message;
        if (!message.LoadPacket(reinterpret_cast<BYTE*>(&bytes[0]), static_cast<DWORD>(bytes.size())))
            state.SkipWithError("no load");
    }
    // The casts make the product 64 bits wide: 1000 passes over a 500-byte body report 500000
    // bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void SoapEncode(benchmark::State& state) { Encode(state, LoginRequest()); }
void SoapLoad(benchmark::State& state) { Load<CUserLoginReq>(state, LoginRequest()); }
void JsonEncode(benchmark::State& state) { Encode(state, RoomList()); }
void JsonLoad(benchmark::State& state) { Load<CRoomListResp>(state, RoomList()); }

// The server end's step after parsing: a JSON name, else a SOAP envelope.
void RequestPacket(benchmark::State& state, const char* name, CPacket& source)
{
    std::string bytes = Encoded(source);
    for (auto _ : state) {
        CPacket* packet = MakeRequestPacket(GetQuillarestEngine(), name, reinterpret_cast<BYTE*>(&bytes[0]),
                                            static_cast<DWORD>(bytes.size()));
        // SkipWithError marks the run as failed but does not leave the loop body, so the else
        // keeps Release away from a null packet.
        if (packet == nullptr) state.SkipWithError("no packet");
        else packet->Release();
    }
}

void JsonRequestPacket(benchmark::State& state) { RequestPacket(state, "RoomListResp", RoomList()); }
// A service path is not a JSON message name, so the packet is found through the SOAP envelope in
// the body.
void SoapRequestPacket(benchmark::State& state) { RequestPacket(state, "/volm/service.asmx", LoginRequest()); }

}  // namespace

BENCHMARK(SoapEncode);
BENCHMARK(SoapLoad);
BENCHMARK(JsonEncode);
BENCHMARK(JsonLoad);
BENCHMARK(JsonRequestPacket);
BENCHMARK(SoapRequestPacket);
BENCHMARK_MAIN();
