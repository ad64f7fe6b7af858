/*
 * Tests two wrappers around the web browser control, each created as a child of a window that the
 * fixture makes after starting OLE. For the HTML view, navigations are recorded instead of carried
 * out, while a chain of steps turns the browser on and off. For the control wrapper, calls are
 * compared with the control's own interface, and creation is tried with and without persisted
 * state. To see which state arrives, a small control is registered under the browser's class id;
 * it notes what it was given and counts its windows. The states are streams built in memory, which
 * each test releases once Create has returned.
 */
#include <gtest/gtest.h>

#include <exdisp.h>

#include <cstring>
#include <string>
#include <vector>

#include "sharedviews/HtmlBrower.h"
#include "sharedviews/WebBrowser.h"

namespace {

// Records every navigation the wrapper starts.
class RecordingBrower : public CHtmlBrower {
public:
    // The URLs in the order they were opened. The tests compare the whole list, so a missing,
    // repeated or surplus navigation shows.
    std::vector<std::string> opened;
    // Replaces the full form of the navigation, so no page is loaded. It gives no default
    // arguments and hides the base's other forms, which is why the test calls the short form
    // through a reference to the base.
    void Navigate(LPCSTR url, DWORD, LPCSTR, LPCSTR, LPVOID, DWORD) override { opened.push_back(url); }
};

class WebWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Controls placed in a window need OLE started on the thread that creates them.
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "panel", WS_POPUP, CRect(0, 0, 500, 400), nullptr, 0));
    }
    void TearDown() override
    {
        // The parent window goes while OLE is still running; shutting OLE down first would take it
        // away from under whatever the window still hosts.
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
    // The steps form one sequence on a single browser: each starts from the state the one before
    // left, so they cannot be reordered or run alone.
    const struct {
        const char* label;
        Step step;
        // What EnableBrowser returns, which is the state after the call. Navigate has no result to
        // test, so its lambdas return a constant that equals this field.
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
        // The step "navigate while off only stores" must leave this list unchanged. So the short
        // form of Navigate has to look at the state before it reaches the recorded one.
        EXPECT_EQ(s.opened, view.opened);
        EXPECT_STREQ(s.address, browser.GetAddress());
    }
    // The owner deletes the view: destroying its window leaves the object alive and usable.
    view.DestroyWindow();
    // view is a local object. A window that deleted its object on destruction would make this line
    // and those after it use freed memory.
    EXPECT_EQ(nullptr, view.GetBrowser());
    // Starts the record afresh, so that any navigation after the window's end would show.
    view.opened.clear();
    browser.EnableBrowser(false);
    browser.Navigate("http://a.test/3");
    // Turning on still succeeds and the stored address is kept; only the opening is left out.
    EXPECT_TRUE(browser.EnableBrowser(true));
    EXPECT_TRUE(view.opened.empty()) << "no window, no navigation";
    EXPECT_STREQ("http://a.test/3", browser.GetAddress());
}

TEST_F(WebWrapperTest, WebBrowserForwardsThroughDispatchIds)
{
    EXPECT_TRUE(IsEqualGUID(CLSID_WebBrowser, CWebBrowser::GetClsid()));
    CWebBrowser browser;
    // Without a control a getter has to answer FALSE and not call through a missing interface.
    EXPECT_FALSE(browser.get_Silent()) << "no control yet";
    ASSERT_TRUE(browser.Create(nullptr, "web", WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 240), &m_parent, 1200));
    // The control's window must be the parent's direct child under the id passed to Create, as a
    // dialog would look it up.
    EXPECT_EQ(browser.m_hWnd, GetDlgItem(m_parent, 1200));
    // Tests the style bit, because the parent is never shown and IsWindowVisible would answer
    // FALSE for its child.
    EXPECT_TRUE(GetWindowLongPtrA(browser.m_hWnd, GWL_STYLE) & WS_VISIBLE);

    // Each wrapper call must reach the member of the same name: compare with the control's own
    // interface.
    IWebBrowser2* direct = nullptr;
    // The control's automation object leads to its IWebBrowser2. QueryInterface takes a reference
    // of its own, so document can be released at once while direct lives on until its release
    // below.
    IDispatch* document = browser.get_Application();
    ASSERT_NE(nullptr, document);
    ASSERT_TRUE(SUCCEEDED(document->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&direct))));
    document->Release();
    // Ties a wrapper's setter and getter to the interface's own getter, so that a wrong dispatch
    // id shows as a difference between the two paths.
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
        // Both values are needed: a getter that always gave the same answer would pass with one of
        // them. Ending on FALSE leaves the flag off.
        for (BOOL value : {TRUE, FALSE}) {
            (browser.*f.put)(value);
            // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a getter that wrote nothing
            // is noticed.
            VARIANT_BOOL seen = 7;
            ASSERT_EQ(S_OK, (direct->*f.directGet)(&seen));
            EXPECT_EQ(value ? VARIANT_TRUE : VARIANT_FALSE, seen);
            // The wrapper has to turn the control's -1 back into TRUE, which is 1, as the values
            // are compared exactly.
            EXPECT_EQ(value, (browser.*f.get)());
        }
    }
    READYSTATE state = READYSTATE_UNINITIALIZED;
    ASSERT_EQ(S_OK, direct->get_ReadyState(&state));
    EXPECT_EQ(static_cast<long>(state), browser.get_ReadyState());
    VARIANT_BOOL busy = VARIANT_TRUE;
    ASSERT_EQ(S_OK, direct->get_Busy(&busy));
    // Both sides are reduced to true or false first, because VARIANT_TRUE is -1 and TRUE is 1.
    EXPECT_EQ(busy != VARIANT_FALSE, browser.get_Busy() != FALSE);
    BSTR url = nullptr;
    if (SUCCEEDED(direct->get_LocationURL(&url))) {
        // A null BSTR counts as an empty string. The string belongs to the caller, which is why it
        // is freed below.
        EXPECT_EQ(url ? SysStringLen(url) : 0u, static_cast<UINT>(browser.get_LocationURL().GetLength()));
        SysFreeString(url);
    }
    direct->Release();

    browser.DestroyWindow();
    EXPECT_EQ(nullptr, browser.m_hWnd);
    EXPECT_EQ(nullptr, GetDlgItem(m_parent, 1200));
    // After the window is destroyed the wrapper answers as it did before Create.
    EXPECT_FALSE(browser.get_Silent());
}

// The bytes of a structured storage (a compound file), in a stream of their own at its start;
// with a text, the storage holds it in the stream "state".
IStream* StorageBytes(const char* text)
{
    // The storage is built on a block of memory that COM allocates and frees with the last
    // reference. Its finished bytes are then copied into a separate stream.
    ILockBytes* bytes = nullptr;
    IStorage* storage = nullptr;
    EXPECT_EQ(S_OK, CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes));
    EXPECT_EQ(S_OK, StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage));
    if (text) {
        IStream* inner = nullptr;
        EXPECT_EQ(S_OK, storage->CreateStream(L"state", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &inner));
        inner->Write(text, static_cast<ULONG>(strlen(text)), nullptr);
        // The inner stream is closed before its storage is committed and released, so that the
        // bytes read below form a complete compound file.
        inner->Release();
    }
    storage->Commit(STGC_DEFAULT);
    storage->Release();
    STATSTG stat{};
    // Only the size is wanted; STATFLAG_NONAME saves a name that would have to be freed.
    bytes->Stat(&stat, STATFLAG_NONAME);
    std::string copy(static_cast<size_t>(stat.cbSize.QuadPart), '\0');
    ULONG read = 0;
    bytes->ReadAt(ULARGE_INTEGER{}, &copy[0], static_cast<ULONG>(copy.size()), &read);
    bytes->Release();
    IStream* stream = nullptr;
    EXPECT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    stream->Write(copy.data(), read, nullptr);
    // Writing leaves the position at the end, where a reader would find nothing. The stream is
    // returned with one reference, which the caller must release.
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    return stream;
}

// The bytes of text without the terminating null, in a memory stream set back to its start; the
// caller owns the reference returned.
IStream* TextStream(const char* text)
{
    IStream* stream = nullptr;
    EXPECT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    stream->Write(text, static_cast<ULONG>(strlen(text)), nullptr);
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    return stream;
}

// Each creation form makes a control that answers through the wrapper; state the control
// cannot take is refused and leaves nothing behind.
TEST_F(WebWrapperTest, EveryCreationForm)
{
    const struct {
        const char* label;
        // A function and not a stream, so each state is made fresh when its case runs. The null
        // forms need the cast to give the lambda the return type IStream*.
        IStream* (*state)();
        BOOL storage;
        bool created;
    } forms[] = {
        {"new", [] { return static_cast<IStream*>(nullptr); }, FALSE, true},
        {"new, the storage form without state", [] { return static_cast<IStream*>(nullptr); }, TRUE, true},
        {"the control's stream state", [] { return TextStream(""); }, FALSE, true},
        {"storage bytes that are no storage", [] { return TextStream("not a compound file"); }, TRUE, false},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.label);
        IStream* state = form.state();
        CWebBrowser browser;
        const BOOL made = browser.Create("web", WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 240), &m_parent, 1201, state,
                                         form.storage);
        // The test gives up its reference as soon as Create returns; the checks below therefore
        // run without the test holding the state.
        if (state) state->Release();
        EXPECT_EQ(form.created, made != FALSE);
        if (!form.created) {
            // A refused creation must leave the wrapper empty and the id free, since the retry
            // below uses the same wrapper and the same id.
            EXPECT_EQ(nullptr, browser.m_hWnd);
            EXPECT_EQ(nullptr, GetDlgItem(m_parent, 1201));
            EXPECT_FALSE(browser.get_Silent()) << "no control";
            // The wrapper is as new: it can make its control after all.
            ASSERT_TRUE(browser.Create("web", WS_CHILD, CRect(0, 0, 320, 240), &m_parent, 1201));
        }
        EXPECT_EQ(browser.m_hWnd, GetDlgItem(m_parent, 1201));
        // A value set and read back shows that a live control answers, and not the FALSE given
        // when there is none.
        browser.put_Silent(TRUE);
        EXPECT_TRUE(browser.get_Silent());
        browser.DestroyWindow();
        // The next case uses the same id, so the window has to be gone by now.
        EXPECT_EQ(nullptr, GetDlgItem(m_parent, 1201));
    }
}

// A control that stands in for the WebBrowser class while it is registered in this process:
// it keeps what its state held and shows a child window while it is in place.
class CStateControl : public IOleObject, public IOleInPlaceObject, public IPersistStorage, public IPersistStreamInit {
public:
    // Static, as the test has no pointer to the control that COM creates. The prefix tells which
    // of the load methods was called.
    static std::string s_loaded;  // "new", "stream:<bytes>" or "storage:<the stream state>"
    static int s_windows;         // its windows alive

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        *out = nullptr;
        // Each interface has a part of its own in the object, so the cast picks the right one.
        // IUnknown is always answered through IOleObject, because COM compares objects by that
        // pointer. IOleWindow is a base of IOleInPlaceObject and shares its pointer.
        if (iid == IID_IUnknown || iid == IID_IOleObject) *out = static_cast<IOleObject*>(this);
        else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject) *out = static_cast<IOleInPlaceObject*>(this);
        else if (iid == IID_IPersistStorage) *out = static_cast<IPersistStorage*>(this);
        else if (iid == IID_IPersistStreamInit) *out = static_cast<IPersistStreamInit*>(this);
        else return E_NOINTERFACE;
        // The reference handed out belongs to the caller, so it is counted before the return.
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override
    {
        // Kept in a local because m_refs no longer exists after the delete.
        const ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }
    // IOleObject: a site, in-place activation and closing.
    STDMETHODIMP SetClientSite(IOleClientSite*) override { return S_OK; }
    STDMETHODIMP GetClientSite(IOleClientSite**) override { return E_NOTIMPL; }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    // Closing takes the same path as deactivation, so the window goes and the count falls in one
    // place.
    STDMETHODIMP Close(DWORD) override { return InPlaceDeactivate(); }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    // Any verb activates the control. A second call keeps the window it has, so s_windows grows by
    // one at most for each control.
    STDMETHODIMP DoVerb(LONG, LPMSG, IOleClientSite*, LONG, HWND parent, LPCRECT rect) override
    {
        if (m_window) return S_OK;
        m_window = CreateWindowExA(0, "STATIC", "state", WS_CHILD, rect->left, rect->top, rect->right - rect->left,
                                   rect->bottom - rect->top, parent, nullptr, nullptr, nullptr);
        if (!m_window) return E_FAIL;
        // Counted only once the window exists, to match the decrement in InPlaceDeactivate.
        ++s_windows;
        return S_OK;
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }
    // IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* window) override
    {
        *window = m_window;
        // Before activation there is no window, and the caller gets a null handle along with the
        // failure.
        return m_window ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override
    {
        // Clearing the handle makes this harmless to repeat: Close and then the destructor may
        // both come here, and the count falls once.
        if (m_window && DestroyWindow(m_window)) --s_windows;
        m_window = nullptr;
        return S_OK;
    }
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT, LPCRECT) override { return S_OK; }
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
    // IPersistStorage and IPersistStreamInit: what the state held is kept; a storage without
    // the stream "state" is not this control's.
    STDMETHODIMP GetClassID(CLSID* id) override
    {
        *id = CLSID_WebBrowser;
        return S_OK;
    }
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    // A new control records "new" whichever persistence interface it is started through.
    STDMETHODIMP InitNew(IStorage*) override { return InitNew(); }
    STDMETHODIMP InitNew() override
    {
        s_loaded = "new";
        return S_OK;
    }
    STDMETHODIMP Load(IStorage* storage) override
    {
        IStream* state = nullptr;
        // Failing here leaves s_loaded as the test cleared it, and the failure is what has to make
        // Create give up.
        if (FAILED(storage->OpenStream(L"state", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &state))) return E_FAIL;
        s_loaded = "storage:" + ReadAll(state);
        state->Release();
        return S_OK;
    }
    STDMETHODIMP Load(IStream* stream) override
    {
        s_loaded = "stream:" + ReadAll(stream);
        return S_OK;
    }
    STDMETHODIMP Save(IStorage*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP SaveCompleted(IStorage*) override { return S_OK; }
    STDMETHODIMP HandsOffStorage() override { return S_OK; }
    STDMETHODIMP Save(IStream*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }

private:
    // Private, so the object can end only through Release. A control dropped without being closed
    // still takes its window with it.
    virtual ~CStateControl() { InPlaceDeactivate(); }
    static std::string ReadAll(IStream* stream)
    {
        // Reads from the stream's current position in pieces of up to 256 bytes until nothing more
        // comes. Each piece is added by its length, so zero bytes inside are kept.
        std::string bytes;
        char buffer[256];
        ULONG read = 0;
        while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0) bytes.append(buffer, read);
        return bytes;
    }
    // Starts at 1 for the creator, a reference that CreateInstance gives up again.
    ULONG m_refs = 1;
    HWND m_window = nullptr;
};
std::string CStateControl::s_loaded;
int CStateControl::s_windows = 0;

class CStateControlFactory : public IClassFactory {
public:
    // Hands out the pointer without counting, because the factory is a local object of the test
    // and is not freed by references.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        *out = (iid == IID_IUnknown || iid == IID_IClassFactory) ? static_cast<IClassFactory*>(this) : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    // Fixed counts that never reach zero: the factory's life is the test's scope, not its
    // references.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* control = new CStateControl;
        // On success the count goes from 1 to 2 here and back to 1 with the release below, leaving
        // the caller's reference. If the interface is not supported, that release reaches 0 and
        // deletes the control.
        const HRESULT hr = static_cast<IOleObject*>(control)->QueryInterface(iid, out);
        static_cast<IOleObject*>(control)->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

// The persisted state reaches the control in the form the caller names: the storage form's
// bytes as the control's storage, the stream form's as its stream. A storage the control does
// not take fails the creation and leaves nothing.
TEST_F(WebWrapperTest, PersistedStateReachesTheControl)
{
    CStateControlFactory factory;
    DWORD cookie = 0;
    // While this registration lasts, creating the browser's class in this process yields the
    // control above. REGCLS_MULTIPLEUSE lets the one registration serve all cases of the loop.
    ASSERT_EQ(S_OK, CoRegisterClassObject(CLSID_WebBrowser, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie));
    const struct {
        const char* label;
        IStream* (*state)();
        BOOL storage;
        const char* loaded;  // empty: refused
    } forms[] = {
        {"new", [] { return static_cast<IStream*>(nullptr); }, FALSE, "new"},
        {"new, the storage form without state", [] { return static_cast<IStream*>(nullptr); }, TRUE, "new"},
        {"stream state", [] { return TextStream("stream bytes"); }, FALSE, "stream:stream bytes"},
        {"storage", [] { return StorageBytes("saved"); }, TRUE, "storage:saved"},
        {"a storage the control does not take", [] { return StorageBytes(nullptr); }, TRUE, ""},
        {"the storage form given a stream's bytes", [] { return TextStream("stream bytes"); }, TRUE, ""},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.label);
        // Cleared for each case, so that a value left by the one before cannot pass for this
        // one's.
        CStateControl::s_loaded.clear();
        IStream* state = form.state();
        CWebBrowser browser;
        const BOOL made = browser.Create("web", WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 240), &m_parent, 1202, state,
                                         form.storage);
        if (state) state->Release();
        const bool refused = *form.loaded == '\0';
        EXPECT_EQ(!refused, made != FALSE);
        if (!refused) {
            EXPECT_EQ(form.loaded, CStateControl::s_loaded);
        }
        EXPECT_EQ(refused ? nullptr : browser.m_hWnd, GetDlgItem(m_parent, 1202));
        // One window shows that this control was created and activated in place. After a refusal
        // there must be none, so a half-made control would show here.
        EXPECT_EQ(refused ? 0 : 1, CStateControl::s_windows);
        browser.DestroyWindow();
        // Destroying the wrapper's window must also close the control, not merely hide it.
        EXPECT_EQ(0, CStateControl::s_windows);
    }
    // COM holds a pointer to the local factory, so it must be withdrawn before the scope ends. The
    // loop uses only EXPECT checks for that reason: an assertion that returned early would skip
    // this line.
    CoRevokeClassObject(cookie);
}

}  // namespace
