#include <gtest/gtest.h>

#include <exdisp.h>

#include <string>
#include <vector>

#include "sharedviews/HtmlBrower.h"
#include "sharedviews/WebBrowser.h"

namespace {

// Records every navigation the wrapper starts.
class RecordingBrower : public CHtmlBrower {
public:
    std::vector<std::string> opened;
    void Navigate(LPCSTR url, DWORD, LPCSTR, LPCSTR, LPVOID, DWORD) override { opened.push_back(url); }
};

class WebWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "panel", WS_POPUP, CRect(0, 0, 500, 400), nullptr, 0));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        OleUninitialize();
    }
    CWnd m_parent;
};

TEST_F(WebWrapperTest, NavigateAndEnableBrowser)
{
    RecordingBrower view;
    CHtmlBrower& browser = view;
    ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 300, 200), &m_parent, 5));
    using Step = std::function<bool(CHtmlBrower&)>;
    const struct {
        const char* label;
        Step step;
        bool result;
        std::vector<std::string> opened;  // navigations after the step
        const char* address;              // stored address after the step
    } steps[] = {
        {"navigate while on", [](CHtmlBrower& b) { b.Navigate("http://a.test/1"); return true; }, true,
         {"http://a.test/1"}, "http://a.test/1"},
        {"on while on: nothing", [](CHtmlBrower& b) { return b.EnableBrowser(true); }, true, {"http://a.test/1"},
         "http://a.test/1"},
        {"off forgets the address", [](CHtmlBrower& b) { return b.EnableBrowser(false); }, false, {"http://a.test/1"},
         ""},
        {"off while off: nothing", [](CHtmlBrower& b) { return b.EnableBrowser(false); }, false, {"http://a.test/1"},
         ""},
        {"navigate while off only stores", [](CHtmlBrower& b) { b.Navigate("http://a.test/2"); return false; },
         false, {"http://a.test/1"}, "http://a.test/2"},
        {"on opens the stored address", [](CHtmlBrower& b) { return b.EnableBrowser(true); }, true,
         {"http://a.test/1", "http://a.test/2"}, "http://a.test/2"},
        {"off again", [](CHtmlBrower& b) { return b.EnableBrowser(false); }, false,
         {"http://a.test/1", "http://a.test/2"}, ""},
        {"on without a new address opens nothing", [](CHtmlBrower& b) { return b.EnableBrowser(true); }, true,
         {"http://a.test/1", "http://a.test/2"}, ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.label);
        EXPECT_EQ(s.result, s.step(browser));
        EXPECT_EQ(s.opened, view.opened);
        EXPECT_STREQ(s.address, browser.GetAddress());
    }
    // The owner deletes the view: destroying its window leaves the object alive and usable.
    view.DestroyWindow();
    EXPECT_EQ(nullptr, view.GetBrowser());
    view.opened.clear();
    browser.EnableBrowser(false);
    browser.Navigate("http://a.test/3");
    EXPECT_TRUE(browser.EnableBrowser(true));
    EXPECT_TRUE(view.opened.empty()) << "no window, no navigation";
    EXPECT_STREQ("http://a.test/3", browser.GetAddress());
}

TEST_F(WebWrapperTest, WebBrowserForwardsThroughDispatchIds)
{
    EXPECT_TRUE(IsEqualGUID(CLSID_WebBrowser, CWebBrowser::GetClsid()));
    CWebBrowser browser;
    EXPECT_FALSE(browser.get_Silent()) << "no control yet";
    ASSERT_TRUE(browser.Create(nullptr, "web", WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 240), &m_parent, 1200));
    EXPECT_EQ(browser.m_hWnd, GetDlgItem(m_parent, 1200));
    EXPECT_TRUE(GetWindowLongPtrA(browser.m_hWnd, GWL_STYLE) & WS_VISIBLE);

    // Each wrapper call must reach the member of the same name: compare with the control's own
    // interface.
    IWebBrowser2* direct = nullptr;
    IDispatch* document = browser.get_Application();
    ASSERT_NE(nullptr, document);
    ASSERT_TRUE(SUCCEEDED(document->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&direct))));
    document->Release();
    struct Flag {
        const char* name;
        void (CWebBrowser::*put)(BOOL);
        BOOL (CWebBrowser::*get)();
        HRESULT (STDMETHODCALLTYPE IWebBrowser2::*directGet)(VARIANT_BOOL*);
    };
    const Flag flags[] = {
        {"Silent", &CWebBrowser::put_Silent, &CWebBrowser::get_Silent, &IWebBrowser2::get_Silent},
        {"Offline", &CWebBrowser::put_Offline, &CWebBrowser::get_Offline, &IWebBrowser2::get_Offline},
        {"RegisterAsBrowser", &CWebBrowser::put_RegisterAsBrowser, &CWebBrowser::get_RegisterAsBrowser,
         &IWebBrowser2::get_RegisterAsBrowser},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.name);
        for (BOOL value : {TRUE, FALSE}) {
            (browser.*f.put)(value);
            VARIANT_BOOL seen = 7;
            ASSERT_EQ(S_OK, (direct->*f.directGet)(&seen));
            EXPECT_EQ(value ? VARIANT_TRUE : VARIANT_FALSE, seen);
            EXPECT_EQ(value, (browser.*f.get)());
        }
    }
    READYSTATE state = READYSTATE_UNINITIALIZED;
    ASSERT_EQ(S_OK, direct->get_ReadyState(&state));
    EXPECT_EQ(static_cast<long>(state), browser.get_ReadyState());
    VARIANT_BOOL busy = VARIANT_TRUE;
    ASSERT_EQ(S_OK, direct->get_Busy(&busy));
    EXPECT_EQ(busy != VARIANT_FALSE, browser.get_Busy() != FALSE);
    BSTR url = nullptr;
    if (SUCCEEDED(direct->get_LocationURL(&url))) {
        EXPECT_EQ(url ? SysStringLen(url) : 0u, static_cast<UINT>(browser.get_LocationURL().GetLength()));
        SysFreeString(url);
    }
    direct->Release();

    browser.DestroyWindow();
    EXPECT_EQ(nullptr, browser.m_hWnd);
    EXPECT_EQ(nullptr, GetDlgItem(m_parent, 1200));
    EXPECT_FALSE(browser.get_Silent());
}

}  // namespace
