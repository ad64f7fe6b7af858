/*
 * Draws the panels' text, tiled images and separators from resources that are made on first use
 * and then kept in static caches. Fonts, images and bitmaps handed out or held here stay owned by
 * these caches, so callers must not delete them. The maps are changed without a lock, so the
 * drawing belongs on one thread. CWrapPainter selects its font for its lifetime, gives WrapText
 * the character widths it asks for, and joins the placed characters into runs for output.
 */
#include "PanelGdi_win.h"

#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "RoomPanelsModule_win.h"

namespace roompanels {
namespace {

HFONT MakeFont(int weight)
{
    LOGFONTA font{};
    // A negative height asks for characters 14 units high, not counting the font's internal
    // leading; a positive one would set the whole cell's height.
    font.lfHeight = -14;
    font.lfWeight = weight;
    font.lfCharSet = GB2312_CHARSET;
    std::strcpy(font.lfFaceName, "宋体");
    return ::CreateFontIndirectA(&font);
}

}  // namespace

const tagPanelFonts& PanelFonts()
{
    static const tagPanelFonts fonts{MakeFont(FW_NORMAL), MakeFont(FW_BOLD)};
    return fonts;
}

const CPngImage& PanelImage(const char* name)
{
    static std::map<std::string, std::unique_ptr<CPngImage>> images;
    // The entry is kept even when loading fails, so a missing name is not looked up again. The
    // image lives on the heap, so the returned reference stays valid as the map grows.
    std::unique_ptr<CPngImage>& image = images[name];
    if (!image) {
        image.reset(new CPngImage);
        image->LoadImageA(Module(), name);
    }
    return *image;
}

struct CWrapPainter::FontWidths {
    int lineHeight = 0;
    int single[256] = {};
    std::unordered_map<unsigned, int> doubles;
};

namespace {

BYTE Mix(BYTE from, BYTE to, int step, int steps)
{
    // The bytes are widened to int, so a falling channel works too: from 200 to 100 at step 3 of
    // 10 gives 200 - 30 = 170. A steps of 0, which a separator one pixel wide produces, divides by
    // 1 instead.
    return static_cast<BYTE>(from + (to - from) * step / (steps > 0 ? steps : 1));
}

// The separator's two rows of pixels, as a bitmap.
HBITMAP MakeSeparator(int width, COLORREF background, COLORREF line)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height stores the rows from the top down. At 32 bits a row has no padding, so the
    // second row starts exactly at pixels[width].
    info.bmiHeader.biHeight = -2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) return nullptr;
    auto* pixels = static_cast<DWORD*>(bits);
    const int middle = width / 2;
    for (int x = 0; x < width; ++x) {
        // The distance to the nearer end drives the fade. A width of 7 has middle 3 and steps 0 1
        // 2 3 2 1 0.
        const int step = x < middle ? x : width - 1 - x;
        const BYTE r = Mix(GetRValue(background), GetRValue(line), step, middle);
        const BYTE g = Mix(GetGValue(background), GetGValue(line), step, middle);
        const BYTE b = Mix(GetBValue(background), GetBValue(line), step, middle);
        // A COLORREF keeps red in its lowest byte while a 32-bit DIB pixel keeps blue there, so
        // the channels are put together anew.
        pixels[x] = pixels[width + x] = (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) | b;
    }
    return bitmap;
}

}  // namespace

namespace {

// A premultiplied 32-bit strip of the image repeated along length: the tiles are blended onto
// transparent pixels, which leaves each pixel and its alpha as the image has them.
HBITMAP MakeStrip(const CPngImage& image, int length, bool vertical)
{
    const int width = vertical ? image.GetWidth() : length;
    const int height = vertical ? length : image.GetHeight();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP strip = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (strip == nullptr) return nullptr;
    std::memset(bits, 0, static_cast<size_t>(width) * height * 4);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc.SelectObject(strip);
    const int step = vertical ? image.GetHeight() : image.GetWidth();
    for (int at = 0; step > 0 && at < length; at += step) {
        // The last copy is moved back to end flush: with a step of 10 and a length of 25 the
        // copies start at 0, 10 and 15. This needs a length of at least one step, which DrawTiled
        // makes sure of.
        const int place = at + step > length ? length - step : at;
        image.DrawImage(&dc, vertical ? 0 : place, vertical ? place : 0);
    }
    // A bitmap can be selected into only one device context at a time, so the strip is released
    // here before DrawTiled selects it into its own.
    dc.SelectObject(old);
    return strip;
}

}  // namespace

void DrawTiled(CDC* dc, const char* name, int x, int y, int length, bool vertical)
{
    const CPngImage& image = PanelImage(name);
    const int step = vertical ? image.GetHeight() : image.GetWidth();
    // An image without a size along the length has nothing to repeat, and this also keeps the
    // tiling from being asked to advance by 0.
    if (length <= 0 || step <= 0) return;
    if (length < step) {
        // Shorter than one copy: the image's start, as far as the length goes.
        image.DrawImage(dc, x, y, vertical ? image.GetWidth() : length, vertical ? length : image.GetHeight(), 0, 0);
        return;
    }
    static std::map<std::tuple<std::string, int, bool>, HBITMAP> strips;
    // Each pairing of name, length and direction gets its own strip. A strip that could not be
    // made stays null in the map and is tried again at the next call.
    HBITMAP& strip = strips[std::make_tuple(std::string(name), length, vertical)];
    if (strip == nullptr) strip = MakeStrip(image, length, vertical);
    if (strip == nullptr) return;
    HDC source = ::CreateCompatibleDC(dc->GetSafeHdc());
    HGDIOBJ old = ::SelectObject(source, strip);
    const int width = vertical ? image.GetWidth() : length;
    const int height = vertical ? length : image.GetHeight();
    // The constant alpha of 255 leaves the blend to each pixel's own alpha, which requires the
    // premultiplied pixels the strip holds.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(dc->GetSafeHdc(), x, y, width, height, source, 0, 0, width, height, blend);
    ::SelectObject(source, old);
    ::DeleteDC(source);
}

void DrawSeparator(HDC dc, int left, int right, int top, COLORREF background, COLORREF line)
{
    const int width = right - left;
    if (width <= 0) return;
    static std::map<std::tuple<int, COLORREF, COLORREF>, HBITMAP> made;
    // The position is not part of the key, so equal separators share one bitmap. It is copied
    // opaquely, so background must be the colour already on the screen for the ends to fade out.
    HBITMAP& bitmap = made[std::make_tuple(width, background, line)];
    if (bitmap == nullptr) bitmap = MakeSeparator(width, background, line);
    if (bitmap == nullptr) return;
    HDC source = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(source, bitmap);
    ::BitBlt(dc, left, top, width, 2, source, 0, 0, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
}

HDC MeasuringDC()
{
    // Measuring painters all select their font into this one context, so one should end before
    // another with a different font begins.
    static HDC dc = ::CreateCompatibleDC(nullptr);
    return dc;
}

// The panels use two fonts for the whole process: their widths are taken once.
CWrapPainter::FontWidths& CWrapPainter::WidthsOf(HDC dc, HFONT font)
{
    // The font serves only as the key; the widths come from whatever is selected in dc, so the
    // caller must have selected that font already. Later contexts reuse these widths, which
    // assumes the same resolution and mapping.
    static std::map<HFONT, std::unique_ptr<FontWidths>> fonts;
    std::unique_ptr<FontWidths>& widths = fonts[font];
    if (!widths) {
        widths.reset(new FontWidths);
        TEXTMETRICA metrics{};
        ::GetTextMetricsA(dc, &metrics);
        widths->lineHeight = metrics.tmHeight;
        SIZE size{};
        for (int n = 0; n < 256; ++n) {
            const char ch = static_cast<char>(n);
            widths->single[n] = ::GetTextExtentPoint32A(dc, &ch, 1, &size) ? size.cx : 0;
        }
    }
    return *widths;
}

CWrapPainter::CWrapPainter(HDC dc, HFONT font)
    : m_dc(dc ? dc : MeasuringDC()), m_oldFont(::SelectObject(m_dc, font)), m_widths(&WidthsOf(m_dc, font))
{
    // Members are initialised in the order the class declares them: the font is selected before
    // WidthsOf measures, and m_lineHeight comes before m_widths, so it can only be filled in here.
    m_lineHeight = m_widths->lineHeight;
}

// The context must still exist when the painter ends, because the earlier font is put back into
// it.
CWrapPainter::~CWrapPainter() { ::SelectObject(m_dc, m_oldFont); }

int CWrapPainter::CharWidth(const char* bytes, int count)
{
    // The cast to unsigned char keeps bytes from 0x80 up from becoming negative indexes. A count
    // other than 1 is treated as two bytes, and the pair 0xB0 0xA1 gets the key 0xB0A1.
    if (count == 1) return m_widths->single[static_cast<unsigned char>(bytes[0])];
    const unsigned key = (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]);
    auto found = m_widths->doubles.find(key);
    if (found != m_widths->doubles.end()) return found->second;
    SIZE size{};
    const int width = ::GetTextExtentPoint32A(m_dc, bytes, 2, &size) ? size.cx : 0;
    m_widths->doubles.emplace(key, width);
    return width;
}

tagWrapArea CWrapPainter::Area(int left, int top, int right, int bottom, int lineGap) const
{
    tagWrapArea area;
    area.left = left;
    area.top = top;
    area.right = right;
    area.bottom = bottom;
    area.lineHeight = m_lineHeight;
    area.lineGap = lineGap;
    return area;
}

int CWrapPainter::Measure(const char* text, int left, int right, int lineGap)
{
    const int length = text ? static_cast<int>(std::strlen(text)) : 0;
    // No drawing callback is passed, and a bottom of INT_MAX keeps the height from cutting lines
    // off. A null text counts as length 0.
    return WrapText(text, length, Area(left, 0, right, INT_MAX, lineGap),
                    [this](const char* bytes, int count) { return CharWidth(bytes, count); });
}

int CWrapPainter::Draw(const char* text, const RECT& rect, int lineGap, COLORREF colour)
{
    const int length = text ? static_cast<int>(std::strlen(text)) : 0;
    ::SetTextColor(m_dc, colour);
    ::SetBkMode(m_dc, TRANSPARENT);
    // Characters of one line are gathered and drawn together.
    const char* run = nullptr;
    int runLength = 0;
    int runX = 0;
    // No real line lies at INT_MIN, so the first character starts a run before the null run
    // pointer is compared.
    int runY = INT_MIN;
    auto flush = [&] {
        if (runLength > 0) ::TextOutA(m_dc, runX, runY, run, runLength);
        runLength = 0;
    };
    const int height = WrapText(
        text, length, Area(rect.left, rect.top, rect.right, rect.bottom, lineGap),
        [this](const char* bytes, int count) { return CharWidth(bytes, count); },
        [&](const char* bytes, int count, int x, int y) {
            // A new line or a gap in the source bytes ends the run. Within a run only the first x
            // is kept, and TextOutA places the other characters by the font's own widths.
            if (y != runY || bytes != run + runLength) {
                flush();
                run = bytes;
                runX = x;
                runY = y;
            }
            runLength += count;
        });
    // The last run has no following character to push it out, so it is drawn here.
    flush();
    return height;
}

}  // namespace roompanels
