/*
 * Wraps a read-only rich edit control whose content travels as RTF text. Streaming in runs through
 * ReadString over a string held in memory, and streaming out through WriteString into one.
 * Pictures take the same way in: a bitmap is recorded as an enhanced metafile, spelled in hex
 * inside a small RTF document and streamed into the selection. Create must succeed before the
 * others do their work; before that, inserting, loading and saving return FALSE.
 */
#include "zephyrlocket/SkinRichEdit.h"

#include <richedit.h>
#include <richole.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "ImageFrames_win.h"
#include "platform/CodePage.h"

namespace {

const size_t kMaxFileBytes = 16u << 20;
const LONG kTextLimit = 1 << 24;  // characters; the control's default (32K) is too small for a chat

// Cursor over a caller's string. The string is borrowed, so it has to outlive the EM_STREAMIN call
// that reads it.
struct InStream {
    const std::string* text;
    size_t pos;
};

// The control calls this repeatedly until it gets zero bytes. With 5000 bytes of text and a
// 4096-byte buffer the calls give 4096, 904 and then 0, which ends the stream. The return value 0
// means "no error", not "finished".
DWORD CALLBACK ReadString(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done)
{
    auto* in = reinterpret_cast<InStream*>(cookie);
    const size_t left = in->text->size() - in->pos;
    const size_t n = left < static_cast<size_t>(size) ? left : static_cast<size_t>(size);
    std::memcpy(buffer, in->text->data() + in->pos, n);
    in->pos += n;
    *done = static_cast<LONG>(n);
    return 0;
}

DWORD CALLBACK WriteString(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done)
{
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<char*>(buffer), static_cast<size_t>(size));
    *done = size;
    return 0;
}

// Two digits a byte, high nibble first (0x1F becomes "1f"), with a line break after every 64
// bytes. RTF readers skip line breaks within picture data.
void AppendHex(std::string& out, const unsigned char* bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    out.reserve(out.size() + size * 2 + size / 32);
    for (size_t i = 0; i < size; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
        if (i % 64 == 63) out.push_back('\n');
    }
}

// An enhanced metafile that paints the bitmap at its size over white: the rich edit keeps
// such pictures in its content and writes them out again when it saves.
std::string PictureRtf(HBITMAP bitmap, bool premultiplied)
{
    // Failure at any stage gives an empty string, which StreamInSelection turns into FALSE.
    BITMAP info{};
    if (!::GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return std::string();
    const int w = info.bmWidth, h = info.bmHeight;
    HDC screen = ::GetDC(nullptr);
    // A bitmap 96 pixels wide gives 2540, that is 25.4 mm or one inch.
    RECT frame{0, 0, w * 2540 / 96, h * 2540 / 96};  // hundredths of a millimetre at 96 dpi
    HDC meta = ::CreateEnhMetaFileA(screen, nullptr, &frame, nullptr);
    ::ReleaseDC(nullptr, screen);
    if (!meta) return std::string();
    HDC source = ::CreateCompatibleDC(meta);
    const HGDIOBJ old = ::SelectObject(source, bitmap);
    RECT all{0, 0, w, h};
    ::FillRect(meta, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // AC_SRC_ALPHA expects colours already multiplied by their alpha; the constant 255 leaves the
    // blending to each pixel's own alpha. Bitmaps without such alpha are copied as they are.
    if (premultiplied) {
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ::AlphaBlend(meta, 0, 0, w, h, source, 0, 0, w, h, blend);
    } else {
        ::BitBlt(meta, 0, 0, w, h, source, 0, 0, SRCCOPY);
    }
    ::SelectObject(source, old);
    ::DeleteDC(source);
    HENHMETAFILE emf = ::CloseEnhMetaFile(meta);
    if (!emf) return std::string();
    // The first call, with no buffer, only asks for the size; the second fills the vector.
    std::vector<unsigned char> bytes(::GetEnhMetaFileBits(emf, 0, nullptr));
    ::GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
    ::DeleteEnhMetaFile(emf);
    char head[160];
    // The goal sizes are in twips: 1440 to the inch over 96 pixels makes 15 a pixel, so 96 pixels
    // become 1440. This agrees with the metafile frame above.
    std::snprintf(head, sizeof head, "{\\rtf1{\\pict\\emfblip\\picw%d\\pich%d\\picwgoal%d\\pichgoal%d\n", w, h, w * 15,
                  h * 15);
    std::string rtf = head;
    AppendHex(rtf, bytes.data(), bytes.size());
    rtf += "}}";
    return rtf;
}

// Paths arrive in the ANSI code page and are opened through the wide calls. Callers test for null
// first, since strlen needs a real string.
std::wstring Wide(const char* path) { return platform::MultiByteToWide(CP_ACP, path, std::strlen(path)); }

}  // namespace

BOOL CSkinRichEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The rich edit library comes from the system folder, never from the search path.
    if (!::GetModuleHandleA("riched20.dll") &&
        !::LoadLibraryExA("riched20.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        return FALSE;
    }
    // These bits are added to whatever the caller passes, so a caller can extend the style but not
    // drop read-only or multiline.
    style |= WS_CHILD | ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_AUTOVSCROLL;
    // The window class is registered by the library, hence the loading above.
    if (!CreateEx(WS_EX_CLIENTEDGE, RICHEDIT_CLASSA, "", style, rect, parent, id)) return FALSE;
    SendMessage(EM_EXLIMITTEXT, 0, kTextLimit);
    SendMessage(EM_SETBKGNDCOLOR, 0, RGB(255, 255, 255));
    CHARFORMAT2A format{};
    format.cbSize = sizeof format;
    // CFM_BOLD is in the mask while dwEffects stays zero, which switches bold off.
    format.dwMask = CFM_FACE | CFM_SIZE | CFM_CHARSET | CFM_BOLD;
    format.yHeight = 180;  // 9 points, in twips
    format.bCharSet = GB2312_CHARSET;
    std::strcpy(format.szFaceName, "宋体");
    SendMessage(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
    return TRUE;
}

// Both insert paths call this first, so new content meets an empty selection and replaces nothing.
void CSkinRichEdit::MoveToEnd() { SendMessage(EM_SETSEL, static_cast<WPARAM>(-1), -1); }

BOOL CSkinRichEdit::InsertString(const char* text, COLORREF colour)
{
    if (!m_hWnd || !text) return FALSE;
    MoveToEnd();
    CHARFORMAT2A format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR;
    format.crTextColor = colour;
    // With nothing selected, the format applies to the text inserted next, so this must come
    // before EM_REPLACESEL. Earlier text keeps its colour.
    SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
    return TRUE;
}

BOOL CSkinRichEdit::StreamInSelection(const std::string& rtf)
{
    if (!m_hWnd || rtf.empty()) return FALSE;
    MoveToEnd();
    InStream in{&rtf, 0};
    // SendMessage returns only when streaming is over, so the cursor can live on the stack.
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&in), 0, &ReadString};
    SendMessage(EM_STREAMIN, SF_RTF | SFF_SELECTION, reinterpret_cast<LPARAM>(&stream));
    return stream.dwError == 0;
}

BOOL CSkinRichEdit::InsertBitmap(HBITMAP bitmap)
{
    return bitmap ? StreamInSelection(PictureRtf(bitmap, false)) : FALSE;
}

BOOL CSkinRichEdit::InsertImageFile(const char* path)
{
    if (!m_hWnd || !path) return FALSE;
    // Turns away missing paths and folders before any decoding.
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return FALSE;
    std::vector<zephyrlocket::ImageFrame> frames = zephyrlocket::DecodeFramesFromFile(Wide(path));
    if (frames.empty()) return FALSE;
    // Only the first frame is used, so an animation goes in as a still. The RTF holds its own copy
    // of the picture, which lets the frames be freed straight after.
    const BOOL done = StreamInSelection(PictureRtf(frames.front().bitmap, true));
    zephyrlocket::FreeFrames(frames);
    return done;
}

BOOL CSkinRichEdit::CleanScreen()
{
    if (!m_hWnd) return FALSE;
    SetWindowText("");
    return TRUE;
}

BOOL CSkinRichEdit::LoadMessage(const char* path)
{
    if (!m_hWnd || !path) return FALSE;
    // The whole file is read before the control is touched, so an unreadable or oversized one
    // leaves the present content in place. Reading stops once the limit is passed, at most one
    // buffer beyond it.
    FILE* file = _wfopen(Wide(path).c_str(), L"rb");
    if (!file) return FALSE;
    std::string rtf;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && rtf.size() <= kMaxFileBytes) rtf.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || rtf.size() > kMaxFileBytes) return FALSE;
    InStream in{&rtf, 0};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&in), 0, &ReadString};
    // Without SFF_SELECTION the stream replaces the entire content.
    SendMessage(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    return stream.dwError == 0;
}

BOOL CSkinRichEdit::SaveMessage(const char* path)
{
    if (!m_hWnd || !path) return FALSE;
    const std::string rtf = GetRtf();
    FILE* file = _wfopen(Wide(path).c_str(), L"wb");
    if (!file) return FALSE;
    const bool written = std::fwrite(rtf.data(), 1, rtf.size(), file) == rtf.size();
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts too, because buffered bytes may fail to reach the disk only then.
    return (std::fclose(file) == 0 && written) ? TRUE : FALSE;
}

CString CSkinRichEdit::GetPlainText() const
{
    CString text;
    if (m_hWnd) GetWindowText(text);
    return text;
}

int CSkinRichEdit::GetImageCount() const
{
    if (!m_hWnd) return 0;
    // Counts the OLE objects in the content. The message hands over a counted reference, so it is
    // released here.
    IRichEditOle* ole = nullptr;
    ::SendMessageA(m_hWnd, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole));
    if (!ole) return 0;
    const int count = static_cast<int>(ole->GetObjectCount());
    ole->Release();
    return count;
}

// The control reports formats for a selection only, so this selects the one character (index 5
// selects 5 to 6), reads its colour and puts the user's selection back.
COLORREF CSkinRichEdit::GetCharColor(int index) const
{
    CHARRANGE saved{};
    ::SendMessageA(m_hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&saved));
    ::SendMessageA(m_hWnd, EM_SETSEL, static_cast<WPARAM>(index), index + 1);
    CHARFORMAT2A format{};
    format.cbSize = sizeof format;
    ::SendMessageA(m_hWnd, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    ::SendMessageA(m_hWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&saved));
    return format.crTextColor;
}

std::string CSkinRichEdit::GetRtf() const
{
    std::string rtf;
    if (!m_hWnd) return rtf;
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&rtf), 0, &WriteString};
    ::SendMessageA(m_hWnd, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    return rtf;
}
