// A link sink for the Windows tests that records what the host's engine reports: connects,
// drops and the packets (command and body), with waits that give up after a time.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "common/Packet.h"
#include "common/PacketHeader.h"
#include "netkernel/TCPClient.h"

struct ReceivedPacket {
    DWORD command;
    std::string body;
};

class CLinkRecorder : public ITCPSocketSink {
public:
    BOOL OnConnected(CTCPClient*) override
    {
        Change([&] { ++connected; });
        return TRUE;
    }
    BOOL OnDropped(CTCPClient*, int code) override
    {
        Change([&] { ++dropped, lastDropCode = code; });
        return TRUE;
    }
    BOOL OnPacket(CTCPClient*, CPacket* packet) override
    {
        tagPacketHeader* header = dynamic_cast<tagPacketHeader*>(packet);
        ReceivedPacket received{header ? static_cast<DWORD>(header->dwCommand) : 0xFFFFFFFFu, std::string()};
        received.body.resize(packet->GetSize());
        if (!received.body.empty() && !packet->ReadValue(&received.body[0], static_cast<UINT>(received.body.size())))
            received.body = "<unreadable>";
        Change([&] { packets.push_back(received); });
        return TRUE;
    }
    CPacket* ReadBuffer(CBuffer*, CTCPClient*) override { return nullptr; }
    BOOL Bind(CTCPClient*, DWORD) override { return FALSE; }
    BOOL Unbind(CTCPClient*) override { return FALSE; }

    // Waits until the condition holds (checked under the lock); false after the time.
    template <class Condition>
    bool WaitFor(Condition condition, int milliseconds = 10000)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(milliseconds), condition);
    }

    std::mutex mutex;
    std::condition_variable changed;
    int connected = 0;
    int dropped = 0;
    int lastDropCode = 0;
    std::vector<ReceivedPacket> packets;

private:
    template <class Action>
    void Change(Action action)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            action();
        }
        changed.notify_all();
    }
};
