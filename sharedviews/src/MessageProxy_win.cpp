/*
 * Writes chat lines, notices and system texts into a rich edit supplied through SetRichEdit; until
 * then the insert methods return FALSE. Each of them checks its arguments, then builds its line
 * from Write for plain pieces and WriteWithFaces for text whose face codes become images. Colours
 * come from SetMessageOption or from the call. CreateMessageProxy makes the object and Release
 * deletes it.
 */
#include "MessageProxy_win.h"

#include <cstdio>
#include <cstring>

#include "Module_win.h"
#include "platform/Gbk.h"
#include "resource.h"
#include "viewcore/FaceCode.h"
#include "zephyrlocket/SkinRichEdit.h"

namespace {

const char kDefaultFont[] = "宋体";

// The mouse pointer is put back where it was after each write.
class CCursorKeeper {
public:
    // The flag records whether the position could be read; without it a failed read would send the
    // pointer to (0, 0).
    CCursorKeeper() { m_kept = ::GetCursorPos(&m_point) != FALSE; }
    ~CCursorKeeper()
    {
        if (m_kept) ::SetCursorPos(m_point.x, m_point.y);
    }

private:
    POINT m_point{0, 0};
    bool m_kept = false;
};

}  // namespace

CMessageProxy::CMessageProxy()
{
    std::strcpy(m_szFontName, kDefaultFont);
    // Faces are installed beside this library, whatever the process's current directory.
    m_strFaceFolder = sharedviews::ModuleFolder(sharedviews::Module());
}

CMessageProxy::~CMessageProxy() { m_dwMark = 0; }

// There is no reference count: one call ends the object, whoever else still holds a pointer to it.
void CMessageProxy::Release() { delete this; }

BOOL CMessageProxy::IsValid() { return m_dwMark == kLiveMark; }

// Tries the proxy's own interface first and falls back to the common base interface; null when
// neither fits.
void* CMessageProxy::QueryInterface(const GUID& riid, DWORD version)
{
    if (void* found = QueryComponentInterface<IMessageProxy>(this, riid, version, IID_IMessageProxy, INTERFACE_VERSION))
        return found;
    return QueryComponentInterface<IUnknownEx>(this, riid, version, IID_IUnknownEx, INTERFACE_VERSION);
}

BOOL CMessageProxy::SetRichEdit(CSkinRichEdit* edit)
{
    // A null edit is refused and leaves the earlier one in place.
    if (!edit) return FALSE;
    m_pRichEdit = edit;
    // The loudspeaker mark is this library's own bitmap, whatever module the caller's
    // resources come from.
    if (!m_bugleBitmap.GetSafeHandle()) m_bugleBitmap.LoadBitmap(sharedviews::Module(), IDB_BUGLE_MARK);
    return TRUE;
}

BOOL CMessageProxy::SetMessageOption(tagMessageOption* option)
{
    if (!option) return FALSE;
    m_crName = option->crName;
    m_crSystem = option->crSystem;
    m_crText = option->crText;
    // The name may fill its array without a closing zero, so the search for its end is bounded.
    const int length = static_cast<int>(strnlen(option->szFontName, sizeof option->szFontName));
    // Leaves one byte for the zero, so at most 31 are kept, and a two-byte character is not split
    // at the cut. An empty name selects the default font.
    const int kept = platform::SafeCut(option->szFontName, length, static_cast<int>(sizeof m_szFontName) - 1);
    if (kept == 0) {
        std::strcpy(m_szFontName, kDefaultFont);
    } else {
        std::memcpy(m_szFontName, option->szFontName, static_cast<size_t>(kept));
        m_szFontName[kept] = '\0';
    }
    return TRUE;
}

BOOL CMessageProxy::CleanScreen() { return m_pRichEdit ? m_pRichEdit->CleanScreen() : FALSE; }
BOOL CMessageProxy::HasRichEdit(int) { return m_pRichEdit != nullptr; }
BOOL CMessageProxy::LoadMessage(const char* path) { return m_pRichEdit ? m_pRichEdit->LoadMessage(path) : FALSE; }
BOOL CMessageProxy::SaveMessage(const char* path) { return m_pRichEdit ? m_pRichEdit->SaveMessage(path) : FALSE; }
CSkinRichEdit* CMessageProxy::GetRichEdit() { return m_pRichEdit; }

BOOL CMessageProxy::InsertImage(CBitmap* bitmap)
{
    if (!m_pRichEdit || !bitmap) return FALSE;
    return m_pRichEdit->InsertBitmap(bitmap->GetSafeHandle());
}

// The callers have already checked m_pRichEdit; it is not tested here or in WriteWithFaces.
void CMessageProxy::Write(const char* text, COLORREF colour)
{
    CCursorKeeper cursor;
    m_pRichEdit->InsertString(text, colour);
}

void CMessageProxy::WriteWithFaces(const char* text, COLORREF colour)
{
    CCursorKeeper cursor;
    // The pieces come in text order, so words and images alternate as in the message. A negative
    // face number marks a piece of plain text.
    for (const viewcore::FacePiece& piece : viewcore::SplitFaces(text)) {
        if (piece.face < 0) {
            m_pRichEdit->InsertString(piece.text.c_str(), colour);
        } else {
            // A face whose file is missing shows nothing.
            const std::string path = m_strFaceFolder + "Faces\\" + viewcore::FaceFileName(piece.face);
            m_pRichEdit->InsertImageFile(path.c_str());
        }
    }
}

BOOL CMessageProxy::InsertSystemTime(COLORREF colour)
{
    if (!m_pRichEdit) return FALSE;
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    char text[64];
    // Two digits each, so five past nine and three seconds reads 09:05:03. No line break follows,
    // which lets a name or text continue on the same line.
    std::snprintf(text, sizeof text, "［%02d:%02d:%02d］", now.wHour, now.wMinute, now.wSecond);
    Write(text, colour);
    return TRUE;
}

// The heading takes the system colour and a line of its own, the text below it the text colour.
BOOL CMessageProxy::InsertSystemString(const char* text, int)
{
    if (!m_pRichEdit || !text) return FALSE;
    Write("[系统消息]\n", m_crSystem);
    WriteWithFaces(text, m_crText);
    Write("\n", m_crText);
    return TRUE;
}

// The text goes through Write, so face codes in a notice stay visible as text instead of becoming
// images.
BOOL CMessageProxy::InsertAdminNotice(const char* text, int)
{
    if (!m_pRichEdit || !text) return FALSE;
    const COLORREF red = RGB(255, 0, 0);
    Write("[系统管理员] 通知：", red);
    Write(text, red);
    Write("\n", red);
    return TRUE;
}

BOOL CMessageProxy::InsertUserName(const char* name)
{
    if (!m_pRichEdit || !name) return FALSE;
    Write("［", m_crName);
    Write(name, m_crName);
    Write("］", m_crName);
    return TRUE;
}

// Plain text without face images; the caller chooses whether the line ends here.
BOOL CMessageProxy::InsertString(int, const char* text, COLORREF colour, bool newline)
{
    if (!m_pRichEdit || !text) return FALSE;
    Write(text, colour);
    if (newline) Write("\n", colour);
    return TRUE;
}

// The names and the words around them take the name colour, only the spoken text takes the
// caller's. Names are written plain, so a face code inside one stays text.
BOOL CMessageProxy::InsertUserChat(const char* from, const char* to, const char* text, COLORREF colour, int)
{
    if (!m_pRichEdit || !from || !to || !text) return FALSE;
    Write("［", m_crName);
    Write(from, m_crName);
    Write("］对［", m_crName);
    Write(to, m_crName);
    Write("］说：", m_crName);
    WriteWithFaces(text, colour);
    Write("\n", colour);
    return TRUE;
}

BOOL CMessageProxy::InsertUserSpeak(const char* from, const char* text, COLORREF colour, int)
{
    if (!m_pRichEdit || !from || !text) return FALSE;
    Write("［", m_crName);
    Write(from, m_crName);
    Write("］说：", m_crName);
    WriteWithFaces(text, colour);
    Write("\n", colour);
    return TRUE;
}

BOOL CMessageProxy::InsertBugleMessage(const char* text, COLORREF colour, int)
{
    if (!m_pRichEdit || !text) return FALSE;
    // If the bitmap could not be loaded, a text mark stands in for it and the message is still
    // written.
    if (m_bugleBitmap.GetSafeHandle()) {
        m_pRichEdit->InsertBitmap(m_bugleBitmap.GetSafeHandle());
    } else {
        Write("小喇叭", RGB(192, 0, 128));
    }
    WriteWithFaces(text, colour);
    Write("\n", colour);
    return TRUE;
}

void* CreateMessageProxy(const GUID& riid, DWORD version)
{
    // A proxy is made per call; when it cannot give the interface asked for, it goes again.
    CMessageProxy* made = nullptr;
    // The lambda keeps the new object's address in made, because a refused interface returns null
    // and the object could not be deleted otherwise.
    void* iface = CreateComponentInstance([&made] { return made = new CMessageProxy; }, riid, version);
    if (!iface) delete made;
    return iface;
}
