// The message proxy: writes the lines of a chat or notice view (system messages, notices,
// names, chat and speech lines, loudspeaker lines, the time) into a skinned rich-text view,
// each in its colour, with face codes turned into face images.
//   IID_IMessageProxy, tagMessageOption, IMessageProxy, CreateMessageProxy
#pragma once

#include <windows.h>

#include "sharedviews/SharedViewsApi.h"
#include "toolkit/Component.h"

class CSkinRichEdit;
class CBitmap;

inline constexpr GUID IID_IMessageProxy = {0x8b41e2c7, 0x5a06, 0x4f3d, {0xb8, 0x92, 0x1c, 0x7e, 0x6d, 0x30, 0xa5, 0x4f}};

// The caller's colours and font for SetMessageOption.
struct tagMessageOption {
    COLORREF crName;
    COLORREF crSystem;
    COLORREF crText;
    char szFontName[32];
};

// Interface version INTERFACE_VERSION (8.1.1). Made per call by CreateMessageProxy and given
// back with Release, which deletes it. Text operations return FALSE, writing nothing, without a
// view or with a null text. Texts are GBK; "\=" followed by a sheet letter "a" to "d" and two
// digits stands for a face image read from the Faces folder beside this library.
class IMessageProxy : public IUnknownEx {
public:
    virtual BOOL SetRichEdit(CSkinRichEdit* edit) = 0;
    virtual BOOL SetMessageOption(tagMessageOption* option) = 0;
    virtual BOOL CleanScreen() = 0;
    virtual BOOL HasRichEdit(int ignored) = 0;
    virtual BOOL LoadMessage(const char* path) = 0;
    virtual BOOL SaveMessage(const char* path) = 0;
    virtual CSkinRichEdit* GetRichEdit() = 0;
    virtual BOOL InsertImage(CBitmap* bitmap) = 0;
    virtual BOOL InsertSystemTime(COLORREF colour) = 0;
    virtual BOOL InsertSystemString(const char* text, int ignored) = 0;
    virtual BOOL InsertAdminNotice(const char* text, int ignored) = 0;
    virtual BOOL InsertUserName(const char* name) = 0;
    virtual BOOL InsertString(int ignored, const char* text, COLORREF colour, bool newline) = 0;
    virtual BOOL InsertUserChat(const char* from, const char* to, const char* text, COLORREF colour, int ignored) = 0;
    virtual BOOL InsertUserSpeak(const char* from, const char* text, COLORREF colour, int ignored) = 0;
    virtual BOOL InsertBugleMessage(const char* text, COLORREF colour, int ignored) = 0;

protected:
    ~IMessageProxy() = default;
};

// A new proxy's interface (IID_IMessageProxy or IID_IUnknownEx under the version rule), or
// null, with nothing left behind, when the id or version does not fit.
HALL_CREATOR_EXPORT void* CreateMessageProxy(const GUID& riid, DWORD version);
