/*
 * Paints a window's background, caption band, title and frame from one set of skin attributes. The
 * painting goes from back to front within the client area, and without an attached window nothing
 * is drawn.
 */
#include "zephyrlocket/SkinWndObject.h"

#include "platform/win/Gdi.h"

// Static, so a change to it reaches every object's next DrawSkinView.
tagSkinAttribute CSkinWndObject::m_SkinAttribute;

CSkinWndObject::~CSkinWndObject()
{
    if (m_backBrush) ::DeleteObject(m_backBrush);
}

// With no window the rectangle has zero width but still the caption's height.
RECT CSkinWndObject::GetCaptionRect() const
{
    RECT client{0, 0, 0, 0};
    if (m_pWnd) m_pWnd->GetClientRect(&client);
    client.bottom = client.top + m_SkinAttribute.nCaptionHeight;
    return client;
}

// Made on first use and then kept; the destructor deletes it, so callers must not.
HBRUSH CSkinWndObject::GetBackBrush()
{
    if (!m_backBrush) m_backBrush = ::CreateSolidBrush(m_SkinAttribute.crBackGround);
    return m_backBrush;
}

void CSkinWndObject::DrawSkinView(HDC dc)
{
    if (!m_pWnd) return;
    const tagSkinAttribute& skin = m_SkinAttribute;
    RECT client;
    m_pWnd->GetClientRect(&client);
    CGdiHandle<HBRUSH> back(::CreateSolidBrush(skin.crBackGround));
    ::FillRect(dc, &client, back);

    const RECT caption = GetCaptionRect();
    CGdiHandle<HBRUSH> band(::CreateSolidBrush(skin.crCaptionBack));
    ::FillRect(dc, &caption, band);
    CString title;
    m_pWnd->GetWindowText(title);
    if (!title.IsEmpty()) {
        CGdiHandle<HFONT> font(::CreateFontA(-14, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "微软雅黑"));
        // The old font goes back in before the new one's handle leaves scope.
        const HGDIOBJ old = ::SelectObject(dc, font);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, skin.crCaptionText);
        RECT text = caption;
        text.left += 10;
        ::DrawTextA(dc, title, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        ::SelectObject(dc, old);
    }
    // Drawn last, so the border lies over the caption band.
    CGdiHandle<HBRUSH> frame(::CreateSolidBrush(skin.crFrame));
    ::FrameRect(dc, &client, frame);
}
