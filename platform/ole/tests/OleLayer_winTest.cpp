/*
 * Checks the dispatch table, the drop target and the browser view. The table is called only
 * through IDispatch, with IdOf and Call playing the part of a page's script. The drop target gets
 * its OLE calls by hand, and a recording handler keeps their order as text. The last test accepts
 * a system with or without the browser control but demands consistent results in each case. Tests
 * that need OLE share a fixture that starts and ends it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ole/DispatchTable.h"
#include "platform/ole/HtmlView.h"
#include "platform/ole/OleDropTarget.h"

namespace {

DISPID IdOf(IDispatch* dispatch, const wchar_t* name)
{
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 0;
    if (FAILED(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id))) return DISPID_UNKNOWN;
    return id;
}

// Calls a method with string arguments given first to last; the result text in *result.
HRESULT Call(IDispatch* dispatch, DISPID id, std::vector<std::wstring> args, std::wstring* result = nullptr)
{
    std::vector<VARIANT> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        VariantInit(&values[i]);
        values[i].vt = VT_BSTR;
        // DISPPARAMS lists arguments last to first, so {"player", "secret"} is stored as values[0]
        // = secret, values[1] = player.
        values[i].bstrVal = SysAllocString(args[args.size() - 1 - i].c_str());
    }
    DISPPARAMS params{values.data(), nullptr, static_cast<UINT>(values.size()), 0};
    VARIANT out;
    VariantInit(&out);
    const HRESULT hr = dispatch->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &out, nullptr, nullptr);
    if (result) *result = out.vt == VT_BSTR && out.bstrVal ? out.bstrVal : L"";
    VariantClear(&out);
    // Clearing the variants frees the strings allocated above.
    for (VARIANT& v : values) VariantClear(&v);
    return hr;
}

TEST(DispatchTable, NamesIdsArgumentsAndResults)
{
    CDispatchTable* table = CDispatchTable::Create();
    // The functions below capture this by reference, so it has to outlive their last call.
    std::vector<CString> seen;
    table->Add("closeWindow", 0, false, [&](const std::vector<CString>&) {
        seen.push_back("closed");
        return CString();
    });
    table->Add("onLoginSuccess", 2, false, [&](const std::vector<CString>& args) {
        seen = args;
        return CString();
    });
    table->Add("getTicket", 0, true, [](const std::vector<CString>&) { return CString("\xC6\xB1+/="); });

    // Ids follow the order of Add, starting at 1.
    EXPECT_EQ(1, IdOf(table, L"closeWindow"));
    EXPECT_EQ(2, IdOf(table, L"onLoginSuccess"));
    EXPECT_EQ(3, IdOf(table, L"getTicket"));
    EXPECT_EQ(DISPID_UNKNOWN, IdOf(table, L"GETTICKET")) << "names match exactly";
    EXPECT_EQ(DISPID_UNKNOWN, IdOf(table, L"missing"));

    // Arguments reach the function in the order the page gave them, as ANSI (GBK) text.
    ASSERT_EQ(S_OK, Call(table, 2, {L"player\u7968", L"secret"}));
    ASSERT_EQ(2u, seen.size());
    EXPECT_STREQ("player\xC6\xB1", seen[0]);
    EXPECT_STREQ("secret", seen[1]);

    std::wstring result;
    ASSERT_EQ(S_OK, Call(table, 3, {}, &result));
    EXPECT_EQ(L"\u7968+/=", result);

    // Function 2 was added with two arguments; ids end at 3, so 4 is unknown.
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, Call(table, 2, {L"only one"}));
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Call(table, 4, {}));

    bool open = false;
    // The gate captures open by reference and is asked at call time, so the same table refuses the
    // first call and lets the second through.
    table->SetGate([&] { return open; });
    EXPECT_EQ(E_ACCESSDENIED, Call(table, 1, {}));
    open = true;
    seen.clear();
    EXPECT_EQ(S_OK, Call(table, 1, {}));
    EXPECT_EQ(1u, seen.size());

    // A page that kept the object after its owner went reaches nothing.
    table->Detach();
    seen.clear();
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Call(table, 1, {}));
    EXPECT_TRUE(seen.empty());
    // Zero shows that the reference from Create was the last one and that Detach did not drop it.
    EXPECT_EQ(0u, table->Release());
}

// Records what the drop target passes on.
class RecordingDropHandler : public IDropHandler {
public:
    DROPEFFECT OnDragEnter(IDataObject*, DWORD keyState, POINT point) override
    {
        calls.push_back("enter " + std::to_string(keyState) + " " + std::to_string(point.x) + "," +
                        std::to_string(point.y));
        return DROPEFFECT_COPY;
    }
    DROPEFFECT OnDragOver(IDataObject*, DWORD, POINT) override
    {
        calls.push_back("over");
        return DROPEFFECT_COPY;
    }
    void OnDragLeave() override { calls.push_back("leave"); }
    BOOL OnDrop(IDataObject*, DROPEFFECT effect, POINT) override
    {
        calls.push_back("drop " + std::to_string(effect));
        return TRUE;
    }
    std::vector<std::string> calls;
};

class OleTest : public ::testing::Test {
protected:
    // Drag-and-drop registration needs OleInitialize on the thread; CoInitialize alone is not
    // enough.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
    void TearDown() override { OleUninitialize(); }
};

TEST_F(OleTest, DropTargetPassesCallsToTheWindowsHandler)
{
    CWnd window;
    // A popup without a border has its client area at its window origin, (100, 100), so the screen
    // point (110, 120) reaches the handler as (10, 20).
    ASSERT_TRUE(window.CreateEx(0, nullptr, "drop", WS_POPUP, CRect(100, 100, 300, 300), nullptr, 0));
    RecordingDropHandler handler;
    COleDropTarget target;
    ASSERT_TRUE(target.Register(window, &handler));
    EXPECT_FALSE(target.Register(window, &handler)) << "registered once";
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(S_OK, target.DragEnter(nullptr, MK_LBUTTON, POINTL{110, 120}, &effect));
    EXPECT_EQ(DROPEFFECT_COPY, effect);
    // The handler answers copy (1) and the source offers move (2); 1 & 2 is 0, so only "over" is
    // recorded for this drop.
    effect = DROPEFFECT_MOVE;
    EXPECT_EQ(S_OK, target.Drop(nullptr, 0, POINTL{110, 120}, &effect));
    EXPECT_EQ(DROPEFFECT_NONE, effect) << "the drop offers only what the window does not take";
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(S_OK, target.Drop(nullptr, 0, POINTL{110, 120}, &effect));
    EXPECT_EQ(DROPEFFECT_COPY, effect);
    EXPECT_EQ(S_OK, target.DragLeave());
    const std::vector<std::string> expected = {"enter 1 10,20", "over", "over", "drop 1", "leave"};
    EXPECT_EQ(expected, handler.calls);
    // Revoked while the window still exists, since the registration belongs to it.
    target.Revoke();
    window.DestroyWindow();
}

// An owned view: the test deletes it.
class OwnedHtmlView : public CHtmlView {
protected:
    // In MFC a view deletes itself at this point, which must not happen to the local object in the
    // test below.
    void PostNcDestroy() override {}
};

// The WebBrowser control is created for real when the system has it; either way the view
// answers cleanly, and a view without its browser leaves no window behind.
TEST_F(OleTest, ViewCreatesTheBrowserOrFailsCleanly)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
    OwnedHtmlView view;
    const BOOL created = view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &parent, 1);
    std::printf("WebBrowser control: %s (0x%08lx)\n", created ? "created" : "not created",
                static_cast<unsigned long>(view.GetCreateResult()));
    if (created) {
        EXPECT_NE(nullptr, view.GetBrowser());
        EXPECT_NE(nullptr, view.GetBrowserWindow());
        // Resizing the view has to resize the browser's window with it.
        view.MoveWindow(0, 0, 320, 200);
        RECT rect{};
        ::GetWindowRect(view.GetBrowserWindow(), &rect);
        EXPECT_EQ(320, rect.right - rect.left);
        view.DestroyWindow();
        EXPECT_EQ(nullptr, view.GetBrowser());
    } else {
        // A failed Create must also have removed the view's own window and kept the reason.
        EXPECT_EQ(nullptr, view.m_hWnd);
        EXPECT_TRUE(FAILED(view.GetCreateResult()));
    }
    parent.DestroyWindow();
}

}  // namespace
