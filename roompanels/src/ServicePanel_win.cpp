/*
 * Holds the state, the token and the pending count of a panel that workers fill. Create opens the
 * token for the window; OnDestroy and the destructor revoke it. SetState switches between boxes
 * and a text, and Clear raises the generation so that answers to earlier exchanges no longer
 * match. Each arriving answer has to pass through TakeAnswer once, or the wait cursor stays.
 */
#include "ServicePanel_win.h"

#include "PanelGdi_win.h"
#include "PanelLayout.h"

using namespace roompanels;

CServicePanel::CServicePanel(const char* emptyText, bool twoLines) : m_emptyText(emptyText), m_bTwoLines(twoLines) {}

CServicePanel::~CServicePanel() { m_token.Revoke(); }

BOOL CServicePanel::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The token needs the window's handle, so it is opened after the window exists.
    if (!CTaskPanel::Create(style, rect, parent, id)) return FALSE;
    m_token.Open(m_hWnd);
    return TRUE;
}

void CServicePanel::OnDestroy()
{
    // Revoked before the base class takes its part down, so that a late answer does not reach a
    // half-closed panel.
    m_token.Revoke();
    CTaskPanel::OnDestroy();
}

void CServicePanel::SetSource(IGameObject* player, const char* base)
{
    m_pPlayer = player;
    m_strBase = base;
}

void CServicePanel::SetState(int state)
{
    m_nState = state;
    RecalcLayout();
}

bool CServicePanel::BoxesShown() const { return m_nState == kBoxes; }

void CServicePanel::Clear()
{
    CLayoutHold hold(*this);
    ++m_nGeneration;
    // The derived list drops its pointers before the base retires the boxes, so it does not keep
    // any that are up for reuse.
    ForgetBoxes();
    RetireAllBoxes();
}

bool CServicePanel::TakeAnswer(const tagAnswer& answer)
{
    // Failed and outdated answers count down too, and the check keeps the count from falling below
    // 0.
    if (m_nPending > 0) --m_nPending;
    return answer.exchanged != FALSE;
}

bool CServicePanel::PaintInsteadOfBoxes(CDC* dc, const RECT& inner)
{
    if (m_nState < kLoading || m_nState > kEmpty) return false;
    // Indexed by the state, so the order must follow the State enum; the check above keeps kBoxes
    // from reaching the null entry.
    const char* const texts[] = {nullptr, "加载中，请稍候...", "系统繁忙，请稍后再试！", m_emptyText};
    const char* text = texts[m_nState];
    tagStateLine lines[2];
    const int count = StateTextLines(text, inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top,
                                     m_bTwoLines, lines);
    HGDIOBJ old = dc->SelectObject(PanelFonts().normal);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    for (int n = 0; n < count; ++n) dc->TextOut(lines[n].x, lines[n].y, text + lines[n].offset, lines[n].length);
    dc->SelectObject(old);
    return true;
}

LRESULT CServicePanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETCURSOR && m_nPending > 0) {
        ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        return TRUE;
    }
    return CTaskPanel::WindowProc(message, wParam, lParam);
}
