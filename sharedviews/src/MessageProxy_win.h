// CMessageProxy: the message proxy behind CreateMessageProxy.
#pragma once

#include <string>

#include "platform/win/Dc.h"
#include "sharedviews/MessageProxy.h"

class CMessageProxy : public IMessageProxy {
public:
    CMessageProxy();

    void Release() override;
    void* QueryInterface(const GUID& riid, DWORD version) override;
    BOOL SetRichEdit(CSkinRichEdit* edit) override;
    BOOL SetMessageOption(tagMessageOption* option) override;
    BOOL CleanScreen() override;
    BOOL HasRichEdit(int ignored) override;
    BOOL LoadMessage(const char* path) override;
    BOOL SaveMessage(const char* path) override;
    CSkinRichEdit* GetRichEdit() override;
    BOOL InsertImage(CBitmap* bitmap) override;
    BOOL InsertSystemTime(COLORREF colour) override;
    BOOL InsertSystemString(const char* text, int ignored) override;
    BOOL InsertAdminNotice(const char* text, int ignored) override;
    BOOL InsertUserName(const char* name) override;
    BOOL InsertString(int ignored, const char* text, COLORREF colour, bool newline) override;
    BOOL InsertUserChat(const char* from, const char* to, const char* text, COLORREF colour, int ignored) override;
    BOOL InsertUserSpeak(const char* from, const char* text, COLORREF colour, int ignored) override;
    BOOL InsertBugleMessage(const char* text, COLORREF colour, int ignored) override;
    // TRUE while the object is alive (its mark is set by construction and wiped by deletion).
    // The one operation the class adds to the interface's: the nineteenth slot, so the
    // destructor comes after it.
    virtual BOOL IsValid();
    virtual ~CMessageProxy();

private:
    // Writes plain text in a colour (no face codes).
    void Write(const char* text, COLORREF colour);
    // Writes text with its face codes as face images.
    void WriteWithFaces(const char* text, COLORREF colour);

    static const DWORD kLiveMark = 0x50524F58;  // "PROX"

    DWORD m_dwMark = kLiveMark;
    CSkinRichEdit* m_pRichEdit = nullptr;
    COLORREF m_crName = RGB(0, 0, 200);
    COLORREF m_crSystem = RGB(200, 0, 0);
    COLORREF m_crText = RGB(0, 0, 200);
    char m_szFontName[32];
    std::string m_strFaceFolder;
    CBitmap m_bugleBitmap;
};
