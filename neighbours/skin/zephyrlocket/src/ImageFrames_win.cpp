/*
 * Turns the bytes or the file of an image into one bitmap per frame, each with its delay in
 * milliseconds. Both entry points open a GDI+ session, build an Image and pass it to Decode, which
 * selects the frames in turn, has RenderFrame draw each one and FrameDelay read its time. The
 * bitmaps outlive the session and belong to the caller, who gives them back through FreeFrames.
 */
#include "ImageFrames_win.h"

#include <objidl.h>
#include <gdiplus.h>

#include <cstring>
#include <memory>

#include "platform/win/Gdi.h"
#include "platform/win/GdiPlusSession.h"

namespace zephyrlocket {
namespace {

// GIF frame delays in hundredths of a second; browsers show 0 and 1 as 100 ms.
UINT FrameDelay(Gdiplus::Image& image, UINT frame)
{
    const UINT size = image.GetPropertyItemSize(PropertyTagFrameDelay);
    if (size < sizeof(Gdiplus::PropertyItem)) return 0;
    std::unique_ptr<char[]> buffer(new char[size]);
    auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.get());
    if (image.GetPropertyItem(PropertyTagFrameDelay, size, item) != Gdiplus::Ok) return 0;
    // The property holds one LONG per frame, so frame 2 needs at least 12 bytes; a shorter table
    // gives 0.
    if (item->length < (frame + 1) * sizeof(LONG)) return 0;
    LONG hundredths = 0;
    std::memcpy(&hundredths, static_cast<char*>(item->value) + frame * sizeof(LONG), sizeof hundredths);
    // A stored 7 becomes 70 ms.
    return hundredths <= 1 ? 100 : static_cast<UINT>(hundredths) * 10;
}

// The active frame drawn into a premultiplied 32-bit DIB of the image's size.
HBITMAP RenderFrame(Gdiplus::Image& image)
{
    const int width = static_cast<int>(image.GetWidth());
    const int height = static_cast<int>(image.GetHeight());
    void* bits = nullptr;
    HBITMAP dib = CreateDib32(width, height, nullptr, &bits);
    if (!dib) return nullptr;
    // Drawing goes straight into the DIB's memory, in rows of width * 4 bytes, so nothing has to
    // be copied afterwards.
    Gdiplus::Bitmap target(width, height, width * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(bits));
    Gdiplus::Graphics graphics(&target);
    graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
    if (graphics.DrawImage(&image, 0, 0, width, height) != Gdiplus::Ok) {
        ::DeleteObject(dib);
        return nullptr;
    }
    // The drawing must have reached the DIB's bits before the bare handle is handed out.
    graphics.Flush(Gdiplus::FlushIntentionSync);
    return dib;
}

std::vector<ImageFrame> Decode(Gdiplus::Image& image)
{
    std::vector<ImageFrame> frames;
    if (image.GetLastStatus() != Gdiplus::Ok || image.GetWidth() == 0 || image.GetHeight() == 0) return frames;
    GUID dimension = Gdiplus::FrameDimensionTime;
    UINT count = image.GetFrameCount(&dimension);
    const bool animated = count > 1;
    if (!animated) count = 1;
    for (UINT i = 0; i < count; ++i) {
        // A failure part way ends the loop and keeps the frames decoded so far.
        if (animated && image.SelectActiveFrame(&dimension, i) != Gdiplus::Ok) break;
        HBITMAP bitmap = RenderFrame(image);
        if (!bitmap) break;
        frames.push_back(ImageFrame{bitmap, animated ? FrameDelay(image, i) : 0});
    }
    return frames;
}

}  // namespace

std::vector<ImageFrame> DecodeFrames(const void* bytes, size_t size)
{
    if (!bytes || size == 0) return {};
    CGdiPlusSession session;
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory) return {};
    std::memcpy(::GlobalLock(memory), bytes, size);
    ::GlobalUnlock(memory);
    IStream* stream = nullptr;
    // TRUE makes the stream own the memory and free it on its last Release, so GlobalFree is
    // called just when no stream was made.
    if (::CreateStreamOnHGlobal(memory, TRUE, &stream) != S_OK) {
        ::GlobalFree(memory);
        return {};
    }
    std::vector<ImageFrame> frames;
    {
        // GDI+ reads from the stream as long as the image lives, so the image goes out of scope
        // before the Release, and the session closes last.
        Gdiplus::Image image(stream);
        frames = Decode(image);
    }
    stream->Release();
    return frames;
}

std::vector<ImageFrame> DecodeFramesFromFile(const std::wstring& path)
{
    CGdiPlusSession session;
    Gdiplus::Image image(path.c_str());
    return Decode(image);
}

void FreeFrames(std::vector<ImageFrame>& frames)
{
    // Null bitmaps are passed over, so a caller may keep a bitmap by clearing its entry first.
    for (ImageFrame& frame : frames)
        if (frame.bitmap) ::DeleteObject(frame.bitmap);
    frames.clear();
}

std::string ResourceBytes(HINSTANCE module, UINT id, const char* type)
{
    HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(id), type);
    const DWORD size = found ? ::SizeofResource(module, found) : 0;
    HGLOBAL loaded = size ? ::LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    return bytes ? std::string(static_cast<const char*>(bytes), size) : std::string();
}

}  // namespace zephyrlocket
