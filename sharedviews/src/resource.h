// Resource ids of Brennomastic.dll (shared by its sources and its resource script).
#pragma once

// Message box.
#define IDD_DYN_MESSAGE_BOX 246
#define IDC_MESSAGE_UNUSED 1016
#define IDB_MSG_CLOSE 114
#define IDB_MSG_BANNER 115
#define IDB_MSG_STRIP 116
#define IDB_MSG_TITLE_ICON 117
#define IDB_MSG_BUTTON 118
#define IDB_MSG_TITLE_BAR 119
#define IDB_MSG_BODY 120
#define IDB_MSG_PICTURE 121
