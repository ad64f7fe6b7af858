// All game message classes, each a CData with its fields after the 13-byte header.
//   MsgBasic.h: CMsg1, CMsg2, CMsg3, CMsg4, CMsgModifyPwd, CMsgChangePI, CMsgPerson,
//               CNoticeMsg, CMsgInfo, CMsgLogin, CMsgPrivateCall, CMsgFileTransfer
//   MsgMahjong.h: CMsgMJ, CMsgMJ1, CMsgMJ2, CMsgGameInfo, CMsgGameInfo_Pai, CMsgRule,
//                 CMsgChuPai, CMsgXianShiPai, CMsgEndLun, CMsgAutoStart
//   MsgTable.h: CMsgUserStatus, CMsgUserStatus2, CMsgFreshTable, CMsgUserinfo,
//               CMsgPlayersCount, CMsgUserSitDown
//   MsgLists.h: CMsgFriendList, CMsgOnlineFriend, CMsgShowOnlinePeople, CMsgUserList,
//               CMsgRoomUserList, CMsgPeopleShow
//
// A received packet is a plain CData; to read its fields, assign it to an object of the
// message class (copying the CData part) and call LoadFromBuf.
#pragma once

#include "gamecore/MsgBasic.h"
#include "gamecore/MsgLists.h"
#include "gamecore/MsgMahjong.h"
#include "gamecore/MsgTable.h"
