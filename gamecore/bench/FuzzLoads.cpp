/*
 * Takes one byte string through a table of factories: each new message gets a copy, loads it and,
 * if the load succeeds, packs itself again. The cursor after the load tells how many bytes were
 * read, and the packed size and content are checked against that. A refused load is no failure.
 */
#include "FuzzLoads.h"

#include <cstring>
#include <memory>

#include "gamecore/GameMessages.h"

namespace {

template <class T>
std::unique_ptr<CData> New()
{
    return std::unique_ptr<CData>(new T);
}

typedef std::unique_ptr<CData> (*Factory)();

const Factory kClasses[] = {
    New<CMsg1>, New<CMsg2>, New<CMsg3>, New<CMsg4>, New<CMsgModifyPwd>, New<CMsgChangePI>, New<CMsgPerson>,
    New<CNoticeMsg>, New<CMsgInfo>, New<CMsgLogin>, New<CMsgPrivateCall>, New<CMsgFileTransfer>, New<CMsgMJ>,
    New<CMsgMJ1>, New<CMsgMJ2>, New<CMsgGameInfo>, New<CMsgGameInfo_Pai>, New<CMsgRule>, New<CMsgChuPai>,
    New<CMsgXianShiPai>, New<CMsgEndLun>, New<CMsgAutoStart>, New<CMsgUserStatus>, New<CMsgUserStatus2>,
    New<CMsgFreshTable>, New<CMsgUserinfo>, New<CMsgPlayersCount>, New<CMsgUserSitDown>, New<CMsgFriendList>,
    New<CMsgOnlineFriend>, New<CMsgShowOnlinePeople>, New<CMsgUserList>, New<CMsgRoomUserList>,
    New<CMsgPeopleShow>,
};

}  // namespace

void LoadIntoEveryClass(const BYTE* data, size_t size)
{
    if (size > CData::kBufferSize) size = CData::kBufferSize;
    for (Factory make : kClasses) {
        std::unique_ptr<CData> message = make();
        if (size) std::memcpy(message->m_Buffer, data, size);
        message->m_nSize = static_cast<int>(size);
        if (!message->LoadFromBuf()) continue;
        const int read = message->m_nCursor;
        if (read < CData::kHeaderSize || read > static_cast<int>(size)) __builtin_trap();
        message->PackToBuf();
        // Bytes past the cursor are ignored: of 40 given, a message that read 30 must match only
        // those.
        if (message->m_nSize != read || std::memcmp(message->m_Buffer, data, static_cast<size_t>(read)) != 0)
            __builtin_trap();
    }
}
