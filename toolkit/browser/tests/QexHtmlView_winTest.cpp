/*
 * Drives the browser view from two sides: through its own methods, as a program would, and through
 * the site interfaces it hands to a real browser control, as the browser would. The page's script,
 * its document and the browser's drop target are fakes on the test's stack that write down what
 * reaches them, and a subclass of the view supplies the page address and replaces the message box.
 * The fixture sets up OLE, the error log and the static list of trusted sites before a view is
 * made. Reference counts that begin at 1 and must return to 1 show that the view gives back what
 * it took.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/LogRecorder.h"
#include "toolkit/DocHostSite.h"
#include "toolkit/QexHtmlView.h"

namespace {

// A page's script object: records the names asked and the calls made.
class FakeScript : public IDispatch {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    // Counts but does not delete, because the object lives on the test's stack. The count starts
    // at 1 for the test itself, so anything above that is a reference held elsewhere.
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override
    {
        const std::wstring name = names[0];
        asked.push_back(name);
        // The one name the fake page does not know. Other names get id 7, which is why the
        // recorded calls begin with "7:".
        if (name == L"missing") return DISP_E_UNKNOWNNAME;
        ids[0] = 7;
        return S_OK;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT*) override
    {
        std::wstring call = std::to_wstring(id) + L":" + std::to_wstring(flags);
        // Automation passes arguments last first, so counting down restores the written order:
        // rgvarg of {three, two, one} is recorded as "one two three". The type tag is not looked
        // at, so the arguments must be strings.
        for (UINT i = params->cArgs; i-- > 0;) call += L" " + std::wstring(params->rgvarg[i].bstrVal);
        calls.push_back(call);
        // Filled only on success, as a real callee would do. The string then belongs to the
        // caller, who frees it with VariantClear.
        if (invokeResult == S_OK && result) {
            result->vt = VT_BSTR;
            result->bstrVal = SysAllocString(L"answer");
        }
        return invokeResult;
    }
    ULONG refs = 1;
    HRESULT invokeResult = S_OK;
    std::vector<std::wstring> asked;
    std::vector<std::wstring> calls;
};

// The loaded page's document, as far as the view uses it: IHTMLDocument2 begins with
// IHTMLDocument, whose one method get_Script is all the script bridge calls, so the fake answers
// for IHTMLDocument2 with that prefix of its table.
class FakeDocument : public IHTMLDocument {
public:
    explicit FakeDocument(FakeScript* script) : m_script(script) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IHTMLDocument) ||
            IsEqualIID(iid, IID_IHTMLDocument2)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    STDMETHODIMP get_Script(IDispatch** script) override
    {
        *script = m_script;
        // The caller receives a counted pointer and must release it.
        // ScriptBridgeCallsPageFunctions relies on this when it expects the script's count back at
        // 1.
        m_script->AddRef();
        return S_OK;
    }
    ULONG refs = 1;

private:
    // Borrowed without a count, so the script must be declared before the document in order to
    // outlive it.
    FakeScript* m_script;
};

// The view under test: owned by the test, its page address and alert box under the test's
// control, and its drag handlers recorded.
class TestView : public CQexHtmlView {
public:
    using CQexHtmlView::CQexHtmlView;
    using CQexHtmlView::AddPageFunction;
    // The default host is the one SetUp puts in the trusted list. A test changes this member to
    // move the view to another site without navigating.
    CString pageAddress = "http://www.hall.test/index.htm";
    std::vector<std::string> boxes;
    std::vector<std::string> drags;
    int initialUpdates = 0;
    bool refuseSite = false;  // the browser control cannot be had
    void OnInitialUpdate() override { ++initialUpdates; }

protected:
    COleControlSite* CreateControlSite() override
    {
        // A null site makes the creation of the control fail, which gives the tests a view whose
        // window can be made but whose browser cannot.
        return refuseSite ? nullptr : CQexHtmlView::CreateControlSite();
    }
    CString GetPageAddress() const override { return pageAddress; }
    int ShowMessageBox(const char* text, const char* caption, UINT type) override
    {
        // Recorded as text|caption|type and answered at once. A real modal box would hold the test
        // until somebody closed it.
        boxes.push_back(std::string(text) + "|" + caption + "|" + std::to_string(type));
        return IDOK;
    }
    DROPEFFECT OnDragEnter(IDataObject*, DWORD, POINT) override
    {
        drags.push_back("view enter");
        // Differs from the DROPEFFECT_MOVE that RecordingDropTarget sets, so the effect that comes
        // out tells whose answer won.
        return DROPEFFECT_LINK;
    }
    DROPEFFECT OnDragOver(IDataObject*, DWORD, POINT) override
    {
        drags.push_back("view over");
        return DROPEFFECT_LINK;
    }
    void OnDragLeave() override { drags.push_back("view leave"); }
};

// The browser's own drop target.
class RecordingDropTarget : public IDropTarget {
public:
    // The log belongs to the test. Passing the view's own drags vector puts the browser's and the
    // view's entries in one list, where their relative order can be checked.
    explicit RecordingDropTarget(std::vector<std::string>* log) : m_log(log) {}
    STDMETHODIMP QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override
    {
        m_log->push_back("browser enter");
        *effect = DROPEFFECT_MOVE;
        return S_OK;
    }
    STDMETHODIMP DragOver(DWORD, POINTL, DWORD* effect) override
    {
        m_log->push_back("browser over");
        *effect = DROPEFFECT_MOVE;
        return S_OK;
    }
    STDMETHODIMP DragLeave() override
    {
        m_log->push_back("browser leave");
        return S_OK;
    }
    STDMETHODIMP Drop(IDataObject*, DWORD, POINTL, DWORD*) override
    {
        m_log->push_back("browser drop");
        return S_OK;
    }
    ULONG refs = 1;

private:
    std::vector<std::string>* m_log;
};

// The common library's log while a test runs.
CLogRecorder* g_log = nullptr;

// Searches for a part of an error line, so callers need not know the whole wording. Call it only
// between SetUp and TearDown, while g_log exists, and clear the log first if an earlier call could
// have left the same text.
bool Logged(const std::string& part)
{
    for (const std::string& line : g_log->Texts(LogLevel::Error))
        if (line.find(part) != std::string::npos) return true;
    return false;
}

class BrowserHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the window and any browser control, which need OLE on this thread; TearDown
        // undoes it last.
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        g_log = new CLogRecorder;
        CSiteAllowList sites;
        sites.Add("www.hall.test");
        // The list is static and so shared by the views of all tests. TearDown puts an empty one
        // back so that a later test does not inherit this host.
        CQexHtmlView::SetTrustedSites(sites);
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "pane", WS_POPUP, CRect(0, 0, 640, 480), nullptr, 0));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        delete g_log;
        g_log = nullptr;
        CQexHtmlView::SetTrustedSites(CSiteAllowList());
        OleUninitialize();
    }
    // The site the view gave its browser control, asked for one of its interfaces.
    template <typename Interface>
    Interface* SiteInterface(TestView& view, REFIID iid)
    {
        IOleObject* object = nullptr;
        IOleClientSite* site = nullptr;
        Interface* result = nullptr;
        if (view.GetBrowser() &&
            SUCCEEDED(view.GetBrowser()->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)))) {
            if (SUCCEEDED(object->GetClientSite(&site)) && site) {
                site->QueryInterface(iid, reinterpret_cast<void**>(&result));
                // Only the intermediate references are given back here; the one in result passes
                // to the caller.
                site->Release();
            }
            object->Release();
        }
        return result;
    }
    void MakeChild(TestView& view)
    {
        // On failure the message shows the creation result in hexadecimal, the usual form of an
        // HRESULT.
        ASSERT_TRUE(view.CreateChild(CRect(0, 0, 400, 300), &m_parent, 1033)) << std::hex << view.GetCreateResult();
    }

    CWnd m_parent;
};

// Of the actions tried, only running script on a listed host is allowed; the others fall back to
// the browser's default handling, even for that host.
TEST_F(BrowserHostTest, SecurityManagerAnswers)
{
    TestView view;
    MakeChild(view);
    auto* security = SiteInterface<IInternetSecurityManager>(view, IID_IInternetSecurityManager);
    ASSERT_NE(nullptr, security);
    const struct {
        const char* label;
        const wchar_t* url;
        DWORD action;
        DWORD size;
        HRESULT result;
        bool written;
    } cases[] = {
        {"script run, own site", L"http://www.hall.test/a.htm", URLACTION_SCRIPT_RUN, 4, S_OK, true},
        {"script run, own site, 2-byte buffer", L"http://www.hall.test/a.htm", URLACTION_SCRIPT_RUN, 2, S_FALSE,
         false},
        {"script run, other site", L"http://evil.test/", URLACTION_SCRIPT_RUN, 4, INET_E_DEFAULT_ACTION, false},
        {"ActiveX run, own site", L"http://www.hall.test/", URLACTION_ACTIVEX_RUN, 4, INET_E_DEFAULT_ACTION, false},
        {"object safety override", L"http://www.hall.test/", URLACTION_ACTIVEX_OVERRIDE_OBJECT_SAFETY, 4,
         INET_E_DEFAULT_ACTION, false},
        {"script safety override", L"http://www.hall.test/", URLACTION_SCRIPT_OVERRIDE_SAFETY, 4,
         INET_E_DEFAULT_ACTION, false},
        {"last scripting action", L"http://www.hall.test/", 0x15FF, 4, INET_E_DEFAULT_ACTION, false},
        {"0x1605", L"http://www.hall.test/", 0x1605, 4, INET_E_DEFAULT_ACTION, false},
        {"0x1C00", L"http://www.hall.test/", 0x1C00, 4, INET_E_DEFAULT_ACTION, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A filler that is no expected answer. If it is still there after the call, the buffer was
        // not written, as the cases with written set to false require.
        DWORD policy = 0xAAAAAAAA;
        // The size decides as well as the address: a policy is a DWORD, so the 2-byte case must
        // return S_FALSE and leave all four bytes alone.
        EXPECT_EQ(c.result, security->ProcessUrlAction(c.url, c.action, reinterpret_cast<BYTE*>(&policy), c.size,
                                                       nullptr, 0, 0, 0));
        EXPECT_EQ(c.written ? URLPOLICY_ALLOW : 0xAAAAAAAA, policy);
    }
    DWORD zone = 0;
    // Zone questions are left to the browser even for a listed host, so being on the list does not
    // move a site into another zone.
    EXPECT_EQ(INET_E_DEFAULT_ACTION, security->MapUrlToZone(L"http://www.hall.test/", &zone, 0));
    EXPECT_EQ(INET_E_DEFAULT_ACTION, security->SetZoneMapping(0, L"*", 0));

    auto* provider = SiteInterface<IServiceProvider>(view, IID_IServiceProvider);
    ASSERT_NE(nullptr, provider);
    void* out = nullptr;
    ASSERT_EQ(S_OK, provider->QueryService(SID_SInternetSecurityManager, IID_IInternetSecurityManager, &out));
    // The service route must lead to the very object that the site's QueryInterface returned, not
    // to a second one.
    EXPECT_EQ(static_cast<void*>(security), out);
    static_cast<IUnknown*>(out)->Release();
    // Starts non-null so that the null found afterwards proves the refusing call cleared it. This
    // call asks the right service for a wrong interface; the next asks a wrong service for the
    // right interface.
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, provider->QueryService(SID_SInternetSecurityManager, IID_IUnknown, &out));
    EXPECT_EQ(nullptr, out);
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, provider->QueryService(IID_IOleClientSite, IID_IInternetSecurityManager, &out));
    EXPECT_EQ(nullptr, out);
    provider->Release();
    security->Release();
}

// Checks that the menu mode and host flags set on the view are read at the time the browser asks,
// as one handler pointer serves the whole test.
TEST_F(BrowserHostTest, ContextMenusAndHostInfo)
{
    TestView view;
    MakeChild(view);
    auto* handler = SiteInterface<IDocHostUIHandler>(view, IID_IDocHostUIHandler);
    ASSERT_NE(nullptr, handler);
    const DWORD kImage = CONTEXT_MENU_IMAGE, kControl = CONTEXT_MENU_CONTROL, kText = CONTEXT_MENU_TEXTSELECT,
                kDefault = CONTEXT_MENU_DEFAULT;
    const struct {
        int mode;
        DWORD menu;
        HRESULT result;  // S_OK no menu, S_FALSE the browser's
    } cases[] = {
        {0, kDefault, S_OK},  {0, kText, S_OK},     {1, kImage, S_FALSE}, {1, kText, S_FALSE},
        {2, kImage, S_OK},    {2, kControl, S_FALSE}, {2, kText, S_FALSE}, {2, kDefault, S_OK},
        {3, kText, S_FALSE},  {3, kImage, S_OK},    {3, kControl, S_OK},  {9, kImage, S_FALSE},
    };
    POINT point{5, 5};
    // Mode 0 suppresses the menus tried and mode 1 lets them through. Mode 2 keeps those for
    // controls and selected text, mode 3 only that for selected text. The unlisted mode 9 lets the
    // image menu through, as mode 1 does.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.menu));
        view.SetContextMenuMode(c.mode);
        EXPECT_EQ(c.result, handler->ShowContextMenu(c.menu, &point, nullptr, nullptr));
    }

    DOCHOSTUIINFO info{};
    // A wrong value on purpose, so that the default found later must have been written by
    // GetHostInfo.
    info.dwDoubleClick = 99;
    ASSERT_EQ(S_OK, handler->GetHostInfo(&info));
    EXPECT_EQ(sizeof(DOCHOSTUIINFO), info.cbSize);
    EXPECT_EQ(0x40004u, info.dwFlags);
    EXPECT_EQ(static_cast<DWORD>(DOCHOSTUIDBLCLK_DEFAULT), info.dwDoubleClick);
    // Changed after the window was created: the next GetHostInfo must already report 0x4000C
    // instead of 0x40004.
    view.SetHostFlags(0x4000C);
    ASSERT_EQ(S_OK, handler->GetHostInfo(&info));
    EXPECT_EQ(0x4000Cu, info.dwFlags);
    EXPECT_EQ(E_NOTIMPL, handler->TranslateAccelerator(nullptr, nullptr, 0));
    handler->Release();
}

TEST_F(BrowserHostTest, DropTargetShowsTheBrowserFirst)
{
    TestView view;
    MakeChild(view);
    auto* handler = SiteInterface<IDocHostUIHandler>(view, IID_IDocHostUIHandler);
    ASSERT_NE(nullptr, handler);
    // Logs into view.drags, so the browser's and the view's handlers share one list.
    RecordingDropTarget browserTarget(&view.drags);
    IDropTarget* wrapper = nullptr;
    ASSERT_EQ(S_OK, handler->GetDropTarget(&browserTarget, &wrapper));
    ASSERT_EQ(static_cast<IDropTarget*>(&view.GetDropTargetWrapper()), wrapper);
    // One count is the test's own, the other the wrapper's.
    EXPECT_EQ(2u, browserTarget.refs) << "the wrapper holds the browser's target";
    // The effect is both input and output. The browser's target sets it to DROPEFFECT_MOVE first
    // and the view's DROPEFFECT_LINK must then replace it.
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    EXPECT_EQ(S_OK, wrapper->DragEnter(nullptr, 0, POINTL{1, 1}, &effect));
    EXPECT_EQ(DROPEFFECT_LINK, effect) << "the view's answer, not the browser's";
    EXPECT_EQ(S_OK, wrapper->DragOver(0, POINTL{2, 2}, &effect));
    EXPECT_EQ(S_OK, wrapper->DragLeave());
    // Each drag event has to reach the browser's target before the view's handler, so the entries
    // alternate in pairs.
    const std::vector<std::string> expected = {"browser enter", "view enter", "browser over",
                                               "view over",     "browser leave", "view leave"};
    EXPECT_EQ(expected, view.drags);
    // A later browser target replaces the first, which is let go.
    RecordingDropTarget second(&view.drags);
    IDropTarget* again = nullptr;
    ASSERT_EQ(S_OK, handler->GetDropTarget(&second, &again));
    // Back from 2 to 1: taking the second target must release the first, or it would stay
    // referenced after the browser had replaced it.
    EXPECT_EQ(1u, browserTarget.refs);
    // Each successful GetDropTarget hands out a counted pointer, so both are released, apart from
    // the counts on the browser's targets.
    again->Release();
    wrapper->Release();
    // Locals are destroyed in reverse order, so second goes before view. Closing the window here
    // makes the wrapper let go while second still exists.
    view.DestroyWindow();
    EXPECT_EQ(1u, second.refs) << "let go with the window";
    handler->Release();
}

// Follows a call from the view's narrow strings to the page's script object and back: the name is
// looked up first, then invoked, and a failure at either step returns FALSE and is logged with the
// function's name.
TEST_F(BrowserHostTest, ScriptBridgeCallsPageFunctions)
{
    TestView view;
    MakeChild(view);
    FakeScript script;
    FakeDocument document(&script);

    // No document yet: FALSE, logged with the known text.
    EXPECT_FALSE(view.CallJScriptArg("changebody", "640"));
    EXPECT_TRUE(Logged("函数GetJScrip调用失败！"));

    // From here on calls go through the fake document to its script object. The view holds what it
    // caches until the window is destroyed, which the counts at the end check.
    view.CacheHtmlDocument(&document);
    VARIANT result;
    VariantInit(&result);
    // The two bytes C6 B1 must arrive as the single wide character U+7968, so the bridge has to
    // convert the text rather than widen it byte by byte.
    ASSERT_TRUE(view.CallJScript("setInfo", {"one", "\xC6\xB1", "three"}, &result));
    ASSERT_EQ(1u, script.calls.size());
    // 7 is the id the fake gave for the name and 1 is DISPATCH_METHOD.
    EXPECT_EQ(L"7:1 one \u7968 three", script.calls[0]) << "arguments in their given order";
    EXPECT_EQ(L"setInfo", script.asked.back());
    ASSERT_EQ(VT_BSTR, result.vt);
    EXPECT_STREQ(L"answer", result.bstrVal);
    VariantClear(&result);

    // Emptied so that the lines found below can only come from the next call.
    g_log->Clear();
    EXPECT_FALSE(view.CallJScriptArg("missing", "x"));
    EXPECT_EQ(1u, script.calls.size()) << "an unknown name is not invoked";
    EXPECT_TRUE(Logged("missing"));
    EXPECT_TRUE(Logged(CQexHtmlView::GetSystemErrorText(DISP_E_UNKNOWNNAME).GetString()));

    g_log->Clear();
    // The name is now found and the call itself fails. The fake records a call before it returns
    // its result, so this one still appears in calls.
    script.invokeResult = DISP_E_EXCEPTION;
    EXPECT_FALSE(view.CallJScriptArg("changebody", "1"));
    EXPECT_TRUE(Logged("changebody"));
    EXPECT_EQ(L"7:1 1", script.calls.back());

    // The result is an out value: what the caller's variable held before (uninitialised, as
    // out values usually are) is neither read nor freed, and a failed call leaves it empty.
    script.invokeResult = S_OK;
    // Detects a wrong clean-up: clearing a VT_DISPATCH variant releases its object, which would
    // take this count from 1 to 0.
    FakeScript stale;
    VARIANT out;
    out.vt = VT_DISPATCH;
    out.pdispVal = &stale;
    ASSERT_TRUE(view.CallJScript("getInfo", {}, &out));
    EXPECT_EQ(1u, stale.refs) << "the variable's old contents are not the call's to free";
    ASSERT_EQ(VT_BSTR, out.vt);
    VariantClear(&out);
    // The same old contents again, now with a name that is not found: the variant must come back
    // empty even though nothing was invoked.
    out.vt = VT_DISPATCH;
    out.pdispVal = &stale;
    EXPECT_FALSE(view.CallJScript("missing", {}, &out));
    EXPECT_EQ(VT_EMPTY, out.vt);
    EXPECT_EQ(1u, stale.refs);

    // A code without a system message yields this fixed text, so callers always have something to
    // log. The spelling is part of what is compared.
    EXPECT_STREQ("FormatMessage Netive Error", CQexHtmlView::GetSystemErrorText(0x2FFFFFFF));
    // Destroying the window must release the cached document while the fakes are still alive, as
    // they were declared after the view and go first.
    view.DestroyWindow();
    EXPECT_EQ(1u, script.refs) << "every reference to the script object given back";
    EXPECT_EQ(1u, document.refs);
}

// The width calls on resize follow the watched pages through navigations.
TEST_F(BrowserHostTest, WatchedPagesOnResize)
{
    TestView view;
    MakeChild(view);
    view.SetFirstWatchedAddress("http://www.hall.test/index/index-new.htm");
    view.SetSecondWatchedAddress("http://www.hall.test/hechengnew/index.php");
    FakeScript script;
    FakeDocument document(&script);
    const struct {
        const char* address;
        std::vector<std::wstring> calls;
    } steps[] = {
        {"http://www.hall.test/index/index-new.htm", {L"changebody"}},
        {"http://www.hall.test/hechengnew/index.php", {L"changewindow"}},
        {"about:blank", {L"changewindow"}},
        {"about:blank", {L"changewindow"}},
        {"http://www.hall.test/other.htm", {}},
        {"about:blank", {}},
        {"http://www.hall.test/index/index-new.htm?x", {}},
    };
    int width = 300;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.address);
        view.OnDocumentComplete(step.address);
        EXPECT_TRUE(view.IsLoaded());
        view.CacheHtmlDocument(&document);
        script.asked.clear();
        script.calls.clear();
        // The width grows on each step because Windows sends no size message when the size stays
        // the same. The first step uses 301 and the last 307.
        view.MoveWindow(0, 0, ++width, 200);
        EXPECT_EQ(step.calls, script.asked);
        // The page function gets the new width as text, so the first step records "7:1 301".
        for (const std::wstring& call : script.calls) EXPECT_EQ(L"7:1 " + std::to_wstring(width), call);
    }
    // The browser takes the client area enlarged by a client edge.
    RECT client{0, 0, width, 200};
    // Computes the expected size the way Windows adds a frame. With an edge of 2 pixels a side and
    // no other border, 307 by 200 becomes 311 by 204, which pushes the browser's own edge out of
    // sight.
    AdjustWindowRectEx(&client, view.GetStyle(), FALSE, WS_EX_CLIENTEDGE);
    RECT browser{};
    GetWindowRect(view.GetBrowserWindow(), &browser);
    EXPECT_EQ(client.right - client.left, browser.right - browser.left);
    EXPECT_EQ(client.bottom - client.top, browser.bottom - browser.top);
}

TEST_F(BrowserHostTest, PlainResizeCallsNoPageFunction)
{
    // With these constructor arguments a resize calls no page function even though the watched
    // address is loaded, and the browser gets exactly the view's 333 by 222, without the
    // enlargement for a client edge.
    TestView view(false, true);
    MakeChild(view);
    view.SetFirstWatchedAddress("http://www.hall.test/a.htm");
    view.OnDocumentComplete("http://www.hall.test/a.htm");
    FakeScript script;
    FakeDocument document(&script);
    view.CacheHtmlDocument(&document);
    view.MoveWindow(0, 0, 333, 222);
    EXPECT_TRUE(script.asked.empty());
    RECT browser{};
    GetWindowRect(view.GetBrowserWindow(), &browser);
    EXPECT_EQ(333, browser.right - browser.left);
    EXPECT_EQ(222, browser.bottom - browser.top);
}

// window.external only for the service's own pages, checked again on every call.
TEST_F(BrowserHostTest, ExternalOnlyForTrustedPages)
{
    TestView view;
    std::vector<CString> got;
    view.AddPageFunction("getRegisterInfo", 1, false, [&](const std::vector<CString>& args) {
        got = args;
        return CString();
    });
    MakeChild(view);
    auto* handler = SiteInterface<IDocHostUIHandler>(view, IID_IDocHostUIHandler);
    ASSERT_NE(nullptr, handler);

    IDispatch* external = nullptr;
    ASSERT_EQ(S_OK, handler->GetExternal(&external));
    // GetIDispatch(FALSE) adds no reference, so only the pointer from GetExternal has to be
    // released.
    ASSERT_EQ(view.GetIDispatch(FALSE), external);
    LPOLESTR name = const_cast<LPOLESTR>(L"getRegisterInfo");
    DISPID id = 0;
    ASSERT_EQ(S_OK, external->GetIDsOfNames(IID_NULL, &name, 1, 0, &id));
    VARIANT arg;
    arg.vt = VT_BSTR;
    arg.bstrVal = SysAllocString(L"player1");
    DISPPARAMS params{&arg, nullptr, 1, 0};
    // The id comes from the lookup above, so the call takes the same two steps as a script that
    // uses window.external.
    EXPECT_EQ(S_OK, external->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr));
    ASSERT_EQ(1u, got.size());
    EXPECT_STREQ("player1", got[0]);

    // The page moved to another site: the kept object refuses, and a new one is not given.
    view.pageAddress = "http://www.hall.test.evil.test/";
    // Emptied so that an entry found later can only come from the refused call. The new address
    // starts with the listed host but names a different one, so comparing beginnings would not be
    // enough.
    got.clear();
    // Uses the pointer and id obtained while the page was still trusted. The check therefore has
    // to happen inside Invoke; one made only when the object is handed out would miss this case.
    EXPECT_EQ(E_ACCESSDENIED, external->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr));
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(Logged("page function refused: http://www.hall.test.evil.test/"));
    external->Release();
    // Non-null at the start, so the null below shows that GetExternal clears the pointer when it
    // gives no object.
    external = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(S_FALSE, handler->GetExternal(&external));
    EXPECT_EQ(nullptr, external);
    EXPECT_TRUE(Logged("no window.external for http://www.hall.test.evil.test/"));
    // Freed only now because both Invoke calls use the same argument.
    VariantClear(&arg);
    handler->Release();
}

TEST_F(BrowserHostTest, AlertCaptionBecomesTheAlertTitle)
{
    TestView view;
    MakeChild(view);
    auto* showUI = SiteInterface<IDocHostShowUI>(view, IID_IDocHostShowUI);
    ASSERT_NE(nullptr, showUI);
    char path[MAX_PATH];
    GetSystemDirectoryA(path, MAX_PATH);
    strcat(path, "\\SHDOCLC.DLL");
    // Loaded as data only: the test needs a string from the library's resources and runs none of
    // its code.
    HMODULE strings = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    wchar_t defaultCaption[256] = {};
    const bool hasDefault = strings && LoadStringW(strings, 2213, defaultCaption, 256) > 0;
    // The caption has already been copied into defaultCaption. From here on strings only tells
    // whether the library was found and is not used as a handle.
    if (strings) FreeLibrary(strings);
    std::printf("string library %s, default caption %s\n", strings ? "found" : "missing", hasDefault ? "found" : "missing");
    LRESULT answer = 0;
    const HRESULT hr = showUI->ShowMessage(nullptr, const_cast<LPOLESTR>(L"hello"), const_cast<LPOLESTR>(L"page says"),
                                           MB_OKCANCEL, nullptr, 0, &answer);
    // The result depends on the machine. Without the library the view leaves the box to the
    // browser; with it the view shows the box itself and passes on the answer, here the IDOK from
    // TestView.
    if (!strings) {
        EXPECT_EQ(S_FALSE, hr) << "without the string library the browser shows its own box";
    } else {
        EXPECT_EQ(S_OK, hr);
        EXPECT_EQ(IDOK, answer);
        ASSERT_EQ(1u, view.boxes.size());
        EXPECT_EQ("hello|page says|" + std::to_string(MB_OKCANCEL), view.boxes[0]);
        // Shows the replacement itself: the browser's default caption becomes the view's title,
        // whereas "page says" above was kept. The closing 0 is MB_OK.
        if (hasDefault) {
            ASSERT_EQ(S_OK, showUI->ShowMessage(nullptr, const_cast<LPOLESTR>(L"alert"), defaultCaption, MB_OK,
                                                nullptr, 0, &answer));
            EXPECT_EQ(std::string("alert|系统消息|0"), view.boxes.back());
        }
    }
    EXPECT_EQ(E_NOTIMPL, showUI->ShowHelp(nullptr, nullptr, 0, 0, POINT{}, nullptr));
    showUI->Release();
}

TEST_F(BrowserHostTest, CreateFromControlReplacesThePlaceholder)
{
    // For a child window the menu argument is its control id, so this is control 77 at (10, 20),
    // 200 wide and 150 high.
    HWND placeholder = CreateWindowExA(0, "STATIC", "", WS_CHILD, 10, 20, 200, 150, m_parent, HMENU(77), nullptr, nullptr);
    ASSERT_NE(nullptr, placeholder);
    TestView view;
    // No control has the id 78, so there is no place to take over; the call fails and
    // OnInitialUpdate is not run.
    EXPECT_FALSE(view.CreateFromControl(78, &m_parent));
    EXPECT_EQ(0, view.initialUpdates);
    ASSERT_TRUE(view.CreateFromControl(77, &m_parent));
    EXPECT_FALSE(IsWindow(placeholder));
    // The view must answer to the old control's id, so code that looks up 77 in the parent finds
    // the view.
    EXPECT_EQ(view.m_hWnd, GetDlgItem(m_parent, 77));
    RECT rect{};
    GetWindowRect(view, &rect);
    // GetWindowRect gives screen coordinates, while the placeholder was placed relative to its
    // parent. Once mapped, the right edge is 10 + 200 = 210 and the bottom 20 + 150 = 170.
    MapWindowPoints(nullptr, m_parent, reinterpret_cast<LPPOINT>(&rect), 2);
    EXPECT_EQ(10, rect.left);
    EXPECT_EQ(20, rect.top);
    EXPECT_EQ(210, rect.right);
    EXPECT_EQ(170, rect.bottom);
    RECT client{}, browser{};
    // The browser is measured against the parent's client area and not against the view's own 200
    // by 150.
    GetClientRect(m_parent, &client);
    GetWindowRect(view.GetBrowserWindow(), &browser);
    EXPECT_EQ(client.right, browser.right - browser.left);
    EXPECT_EQ(client.bottom, browser.bottom - browser.top);
    EXPECT_EQ(1, view.initialUpdates);
    EXPECT_TRUE(view.GetStyle() & WS_CLIPSIBLINGS);
}

TEST_F(BrowserHostTest, WithoutItsBrowserAViewFailsCleanlyAndSaysSo)
{
    TestView view;
    // Makes both ways of creating the view fail at the browser, after the parent and the
    // placeholder have been found.
    view.refuseSite = true;
    EXPECT_FALSE(view.CreateChild(CRect(0, 0, 100, 100), &m_parent, 1034));
    // The half-made child must be gone again; the lookup by id below confirms that the parent has
    // no such child either.
    EXPECT_EQ(nullptr, view.m_hWnd) << "no window left";
    EXPECT_EQ(nullptr, GetDlgItem(m_parent, 1034));
    EXPECT_TRUE(FAILED(view.GetCreateResult()));
    EXPECT_TRUE(Logged("browser view not created")) << "a failure nobody hears of leaves an empty pane";

    // Without this the line logged by CreateChild would satisfy the check made after
    // CreateFromControl.
    g_log->Clear();
    HWND placeholder = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 50, 50, m_parent, HMENU(79), nullptr, nullptr);
    ASSERT_NE(nullptr, placeholder);
    EXPECT_FALSE(view.CreateFromControl(79, &m_parent));
    EXPECT_EQ(nullptr, view.m_hWnd);
    EXPECT_EQ(0, view.initialUpdates);
    EXPECT_TRUE(Logged("browser view not created"));

    // A child window that cannot be made (no parent) fails with the system's reason.
    TestView orphan;
    // A CWnd with no window behind it. This view does not refuse its site, so the failure comes
    // from creating the child window itself.
    CWnd noWindow;
    EXPECT_FALSE(orphan.CreateChild(CRect(0, 0, 100, 100), &noWindow, 1035));
    EXPECT_EQ(nullptr, orphan.m_hWnd);
    EXPECT_TRUE(FAILED(orphan.GetCreateResult()));
}

// The view has no window here: the download flag and the message filter are checked as plain
// method calls.
TEST_F(BrowserHostTest, DownloadCompleteAndRightClicks)
{
    TestView view;
    EXPECT_FALSE(view.IsDownloadComplete());
    view.OnDownloadComplete();
    EXPECT_TRUE(view.IsDownloadComplete());
    for (UINT message : {WM_RBUTTONDOWN, WM_RBUTTONDBLCLK, WM_LBUTTONDOWN}) {
        MSG msg{};
        msg.message = message;
        // A non-zero return tells MFC that the message is dealt with, so it is not dispatched.
        // Both right-button messages are held back in this way, while the left click goes on to
        // the browser.
        EXPECT_EQ(message != WM_LBUTTONDOWN, view.PreTranslateMessage(&msg) != FALSE);
    }
}

}  // namespace
