/*
 * Draws a record by walking kDrawOrder, so a part is painted over those before it. DrawPart builds
 * a path only after IsBarePngName accepts the name, then OpenPngFile checks the contents and GDI+
 * decodes from the open stream. A part that fails one of these steps is skipped and the next is
 * still tried.
 */
#include "ShowPainter_win.h"

#include <objidl.h>
#include <shlwapi.h>
#include <gdiplus.h>

#include <vector>

#include "ShowRecord_win.h"
#include "avatarshow/PartName.h"

namespace avatarshow {

namespace {

// Opens the part's file and hands it over only when it starts with the PNG signature, so
// GDI+ picks its PNG decoder and no other.
IStream* OpenPngFile(const std::wstring& path)
{
    static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    IStream* stream = nullptr;
    if (FAILED(SHCreateStreamOnFileEx(path.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, FILE_ATTRIBUTE_NORMAL,
                                      FALSE, nullptr, &stream)))
        return nullptr;
    BYTE head[8] = {};
    ULONG read = 0;
    LARGE_INTEGER start = {};
    // All 8 bytes must be read and match. The seek then puts the stream back at 0, because the
    // decoder needs the signature too.
    if (stream->Read(head, sizeof head, &read) != S_OK || read != sizeof head
        || memcmp(head, kSignature, sizeof head) != 0 || FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) {
        stream->Release();
        return nullptr;
    }
    return stream;
}

void DrawPart(Gdiplus::Graphics& graphics, const std::wstring& folder, const wchar_t* name, const RECT& rc)
{
    if (!IsBarePngName(name))
        return;
    IStream* stream = OpenPngFile(folder + L"Show\\" + name);
    if (!stream)
        return;
    {
        // The inner block ends the bitmap before the stream is released, since GDI+ may read from
        // the stream for as long as the bitmap exists.
        Gdiplus::Bitmap image(stream);
        if (image.GetLastStatus() == Gdiplus::Ok) {
            const Gdiplus::Rect target(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
            graphics.DrawImage(&image, target, 0, 0, static_cast<INT>(image.GetWidth()),
                               static_cast<INT>(image.GetHeight()), Gdiplus::UnitPixel);
        }
    }
    stream->Release();
}

}  // namespace

std::wstring ProgramFolder()
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::wstring();
        if (length < path.size()) {
            std::wstring full(path.data(), length);
            // For "C:\Hall\a.exe" the last backslash is at 7, so 8 characters are kept. Without a
            // backslash npos + 1 is 0 and the folder is empty.
            return full.substr(0, full.find_last_of(L'\\') + 1);
        }
        if (path.size() >= 32768)
            return std::wstring();
        path.resize(path.size() * 2);
    }
}

void DrawShowRecord(HDC dc, const RECT& rc, const tagTavrinel& record)
{
    Gdiplus::Graphics graphics(dc);
    const std::wstring folder = ProgramFolder();
    if (folder.empty())
        return;
    for (ShowPart part : kDrawOrder)
        DrawPart(graphics, folder, PartField(record, part), rc);
}

}  // namespace avatarshow
