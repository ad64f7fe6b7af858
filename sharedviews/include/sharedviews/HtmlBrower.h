// CHtmlBrower: an HTML view that remembers the address it was last told to open and can be
// switched off, so a hidden pane loads nothing. The room side panels derive their page views
// from it.
#pragma once

#include "platform/CString.h"
#include "platform/ole/HtmlView.h"
#include "sharedviews/SharedViewsApi.h"

// Created and deleted by its owner: the view does not delete itself when its window goes.
class BRENNOMASTIC_API CHtmlBrower : public CHtmlView {
public:
    CHtmlBrower();
    ~CHtmlBrower() override;

    // Stores the address; when switched on, the view opens it (no flags, target, data or headers).
    void Navigate(const char* address);
    // Switches navigation on or off and returns the new state; nothing changes when on is the
    // current state. Off forgets the stored address; on opens the stored address (one given
    // while off) when the window exists and the address is not empty.
    bool EnableBrowser(bool on);
    bool IsBrowserEnabled() const { return m_bEnabled; }
    const CString& GetAddress() const { return m_strAddress; }

protected:
    void PostNcDestroy() override;
    // Lets the browser's automation interface go first, then the view's own teardown.
    void OnDestroy() override;

private:
    void Open(const char* address);

    bool m_bEnabled = true;
    CString m_strAddress;
};
