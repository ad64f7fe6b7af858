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

// Status window.
#define IDD_STATUS 136
#define IDC_STATUS_PICTURE 1031
#define IDB_STATUS_ICONS 137
#define IDR_STATUS_GIF 203

// Emoticon picker.
#define IDD_EXPRESS 101
#define IDB_EXPRESS_SHEET0 104
#define IDB_EXPRESS_SHEET1 105
#define IDB_EXPRESS_SHEET2 106
#define IDB_EXPRESS_TABS 108

// Loudspeaker dialog.
#define IDD_BUGLE 110
#define IDC_BUGLE_FACE 1002
#define IDC_BUGLE_COLOR 1010
#define IDC_BUGLE_SEND 1011
#define IDC_BUGLE_EDIT 1014
#define IDC_BUGLE_CANCEL 1018
#define IDB_BUGLE_MARK 111
