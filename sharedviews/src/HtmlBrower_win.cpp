/*
 * Remembers an address and navigates the HTML view to it only while browsing is enabled. An
 * address given while disabled waits until EnableBrowser turns browsing on and the window exists.
 */
#include "sharedviews/HtmlBrower.h"

CHtmlBrower::CHtmlBrower() = default;

CHtmlBrower::~CHtmlBrower() = default;

void CHtmlBrower::Open(const char* address)
{
    // Through the view's virtual navigation, with no flags, target frame, data or headers.
    static_cast<CHtmlView*>(this)->Navigate(address, 0, nullptr, nullptr, nullptr, 0);
}

void CHtmlBrower::Navigate(const char* address)
{
    m_strAddress = address;
    if (m_bEnabled) Open(m_strAddress);
}

bool CHtmlBrower::EnableBrowser(bool on)
{
    if (on == m_bEnabled) return m_bEnabled;
    m_bEnabled = on;
    if (!on) {
        // Forgotten on switching off, so switching on again does not reload the old page.
        m_strAddress.Empty();
    } else if (m_hWnd && ::IsWindow(m_hWnd) && !m_strAddress.IsEmpty()) {
        Open(m_strAddress);
    }
    return m_bEnabled;
}

// Deletes nothing, so the object outlives its window and its creator must free it.
void CHtmlBrower::PostNcDestroy() {}

void CHtmlBrower::OnDestroy()
{
    if (m_pBrowserApp) {
        m_pBrowserApp->Release();
        m_pBrowserApp = nullptr;
    }
    CHtmlView::OnDestroy();
}
