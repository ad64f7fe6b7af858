#include "PanelGdi_win.h"

#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "RoomPanelsModule_win.h"

namespace roompanels {
namespace {

HFONT MakeFont(int weight)
{
    LOGFONTA font{};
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
    std::unique_ptr<CPngImage>& image = images[name];
    if (!image) {
        image.reset(new CPngImage);
        image->LoadImageA(Module(), name);
    }
    return *image;
}

CWrapPainter::CWrapPainter(HDC dc, HFONT font) : m_dc(dc), m_oldFont(::SelectObject(dc, font))
{
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc, &metrics);
    m_lineHeight = metrics.tmHeight;
    SIZE size{};
    for (int n = 0; n < 256; ++n) {
        const char ch = static_cast<char>(n);
        m_singleWidths[n] = ::GetTextExtentPoint32A(dc, &ch, 1, &size) ? size.cx : 0;
    }
}

CWrapPainter::~CWrapPainter() { ::SelectObject(m_dc, m_oldFont); }

int CWrapPainter::CharWidth(const char* bytes, int count)
{
    if (count == 1) return m_singleWidths[static_cast<unsigned char>(bytes[0])];
    const unsigned key = (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]);
    auto found = m_doubleWidths.find(key);
    if (found != m_doubleWidths.end()) return found->second;
    SIZE size{};
    const int width = ::GetTextExtentPoint32A(m_dc, bytes, 2, &size) ? size.cx : 0;
    m_doubleWidths.emplace(key, width);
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
    int runY = INT_MIN;
    auto flush = [&] {
        if (runLength > 0) ::TextOutA(m_dc, runX, runY, run, runLength);
        runLength = 0;
    };
    const int height = WrapText(
        text, length, Area(rect.left, rect.top, rect.right, rect.bottom, lineGap),
        [this](const char* bytes, int count) { return CharWidth(bytes, count); },
        [&](const char* bytes, int count, int x, int y) {
            if (y != runY || bytes != run + runLength) {
                flush();
                run = bytes;
                runX = x;
                runY = y;
            }
            runLength += count;
        });
    flush();
    return height;
}

}  // namespace roompanels
