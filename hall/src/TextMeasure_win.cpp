/*
 * Finds or adds the font, selects it into the manager's paint DC and has DrawTextA compute the
 * rectangle without drawing.
 */
#include "TextMeasure_win.h"

int MeasureTextWidth(CHostManagerUI* manager, const char* face, int size, bool bold, const char* text)
{
    if (!manager || !text) return 0;
    TUIFontInfo* font = manager->FindFont(face, size, bold, false, false);
    if (!font) font = manager->AddFont(face, size, bold, false, false);
    HDC dc = manager->GetPaintDC();
    if (!font || !dc) return 0;
    // The old font goes back afterwards, as the DC is shared.
    HGDIOBJ old = ::SelectObject(dc, font->hFont);
    RECT rect{0, 0, 0, 0};
    ::DrawTextA(dc, text, -1, &rect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc, old);
    return rect.right - rect.left;
}
