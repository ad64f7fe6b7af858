// The message proxy writing each kind of line into a real rich-text view, face images
// included, then saving and loading it.
#include <gtest/gtest.h>

#include <richedit.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/CodePage.h"
#include "MessageProxy_win.h"
#include "platform/win/Dc.h"
#include "sharedviews/MessageProxy.h"
#include "zephyrlocket/SkinRichEdit.h"

namespace {

// The view's text as UTF-16 with one CR per line break, as its character indexes count. A
// picture reads as U+FFFC or as a blank, as the control has it; it is given here as U+FFFC.
const wchar_t kPicture = 0xFFFC;
std::wstring ViewText(const CSkinRichEdit& edit, bool marksPictures = false)
{
    // The zeroed buffer and a byte count one unit short of its size keep the text null-terminated,
    // so result can be built from it directly. A view longer than the buffer would come back cut
    // off.
    wchar_t text[4096] = {};
    GETTEXTEX get{sizeof text - sizeof(wchar_t), GT_DEFAULT, 1200, nullptr, nullptr};
    ::SendMessageW(edit.m_hWnd, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text));
    std::wstring result = text;
    if (marksPictures) {
        // Blanks are turned into U+FFFC one for one, so the length and the indexes do not change.
        // Real blanks are changed too: texts compared this way must hold none of their own.
        for (wchar_t& c : result)
            if (c == L' ') c = kPicture;
    }
    return result;
}

// The bytes of the literal are decoded as code page 936, so the strings compiled into this file
// must be GBK for the comparisons to hold.
std::wstring W(const char* gbk) { return platform::MultiByteToWide(936, gbk, std::strlen(gbk)); }

// The colour of the first character of needle in the view; 0xFFFFFFFF when it is not there.
COLORREF ColourOf(const CSkinRichEdit& edit, const char* needle, size_t from = 0)
{
    // The index found in the UTF-16 text serves directly as the control's character index. Only
    // the first match counts, so a needle that also stands earlier in the view gives the earlier
    // colour.
    const size_t at = ViewText(edit).find(W(needle), from);
    return at == std::wstring::npos ? 0xFFFFFFFFu : edit.GetCharColor(static_cast<int>(at));
}

// Gives each test a rich-text view of its own inside a popup that is never shown, and a proxy
// already bound to that view. The view must outlive the proxy's use of it, which decides the order
// in TearDown.
class MessageProxyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "chat", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(m_edit.Create(WS_VISIBLE, CRect(0, 0, 400, 300), &m_host, 100));
        // The cast checks nothing at run time: the type named must be the interface that the IID
        // asks for.
        m_proxy = static_cast<IMessageProxy*>(CreateMessageProxy(IID_IMessageProxy, INTERFACE_VERSION));
        ASSERT_NE(m_proxy, nullptr);
        ASSERT_TRUE(m_proxy->SetRichEdit(&m_edit));
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when there may be no proxy yet.
        // The proxy goes before the host, because destroying the host also destroys the view's
        // window.
        if (m_proxy) m_proxy->Release();
        m_host.DestroyWindow();
    }

    CWnd m_host;
    CSkinRichEdit m_edit;
    IMessageProxy* m_proxy = nullptr;
};

TEST(MessageProxyCreateTest, ANewProxyPerCallUnderTheVersionRule)
{
    // The high word of the version has to match and the low word may be older. So 0x08010100 and
    // 0x08010000 both get a proxy, while 0x08020100 and 0x08010200 below get null.
    auto* a = static_cast<IMessageProxy*>(CreateMessageProxy(IID_IMessageProxy, 0x08010100));
    auto* b = static_cast<IMessageProxy*>(CreateMessageProxy(IID_IMessageProxy, 0x08010000));
    auto* base = static_cast<IUnknownEx*>(CreateMessageProxy(IID_IUnknownEx, 0x08010100));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(base, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(CreateMessageProxy(IID_IMessageProxy, 0x08020100), nullptr);  // another major
    EXPECT_EQ(CreateMessageProxy(IID_IMessageProxy, 0x08010200), nullptr);  // newer minor
    const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(CreateMessageProxy(other, 0x08010100), nullptr);
    // The pointer must be the very address of the object's IUnknownEx part. The test gives no
    // release for it: the three releases below match the three creations.
    EXPECT_EQ(a->QueryInterface(IID_IUnknownEx, 0x08010100), static_cast<IUnknownEx*>(a));
    a->Release();
    b->Release();
    base->Release();
}

// The proxy's own operation follows the interface's eighteen: IsValid is the nineteenth slot
// of its table, whatever else the class declares.
TEST(MessageProxyCreateTest, IsValidIsTheNineteenthOperation)
{
    // Taking the address through the class and not through an object keeps the slot number in the
    // pointer itself, from which the lines below read it.
    BOOL (CMessageProxy::*isValid)() = &CMessageProxy::IsValid;
    // A pointer to a virtual member holds one more than the member's byte offset in the table.
    struct {
        // This is the member pointer of the Itanium C++ ABI. With 8-byte table entries slot 18
        // lies at byte 144, so ptr holds 145 and (145 - 1) / 8 gives 18 again.
        uintptr_t ptr;
        ptrdiff_t adjust;
    } raw{};
    // A compiler whose member pointers have another size stops here, before memcpy could read bits
    // that mean something else.
    static_assert(sizeof raw == sizeof isValid, "a member pointer is two words");
    std::memcpy(&raw, &isValid, sizeof raw);
    // An odd value marks a virtual member; an even one would be a plain function address, for
    // which the division below has no meaning. Hence the assertion that ends the test.
    ASSERT_EQ(raw.ptr & 1u, 1u);
    ASSERT_EQ((raw.ptr - 1) / sizeof(void*), 18u);

    auto* proxy = static_cast<IMessageProxy*>(CreateMessageProxy(IID_IMessageProxy, INTERFACE_VERSION));
    ASSERT_NE(proxy, nullptr);
    using Slot = BOOL (*)(IMessageProxy*);
    // The object's first word points to its table, and entry 18 is called as a plain function with
    // the object as its argument. That works where a member function takes its object like an
    // ordinary first parameter, as on 64-bit Windows.
    const Slot slot = reinterpret_cast<Slot>((*reinterpret_cast<void***>(proxy))[18]);
    EXPECT_TRUE(slot(proxy));
    proxy->Release();
}

TEST(MessageProxyCreateTest, WithoutAViewNothingIsWritten)
{
    auto* proxy = static_cast<IMessageProxy*>(CreateMessageProxy(IID_IMessageProxy, 0x08010100));
    ASSERT_NE(proxy, nullptr);
    // No GDI bitmap is created in it. It only gives InsertImage a pointer that is not null, so
    // that the refusal comes from the absent view.
    CBitmap bitmap;
    EXPECT_FALSE(proxy->SetRichEdit(nullptr));
    EXPECT_FALSE(proxy->HasRichEdit(0));
    EXPECT_EQ(proxy->GetRichEdit(), nullptr);
    EXPECT_FALSE(proxy->CleanScreen());
    EXPECT_FALSE(proxy->LoadMessage("x.rtf"));
    EXPECT_FALSE(proxy->SaveMessage("x.rtf"));
    EXPECT_FALSE(proxy->InsertImage(&bitmap));
    EXPECT_FALSE(proxy->InsertSystemTime(0));
    EXPECT_FALSE(proxy->InsertSystemString("a", 0));
    EXPECT_FALSE(proxy->InsertAdminNotice("a", 0));
    EXPECT_FALSE(proxy->InsertUserName("a"));
    EXPECT_FALSE(proxy->InsertString(0, "a", 0, true));
    EXPECT_FALSE(proxy->InsertUserChat("a", "b", "c", 0, 0));
    EXPECT_FALSE(proxy->InsertUserSpeak("a", "b", 0, 0));
    EXPECT_FALSE(proxy->InsertBugleMessage("a", 0, 0));
    proxy->Release();
}

TEST_F(MessageProxyTest, NullTextsWriteNothing)
{
    EXPECT_TRUE(m_proxy->HasRichEdit(0));
    EXPECT_EQ(m_proxy->GetRichEdit(), &m_edit);
    EXPECT_FALSE(m_proxy->InsertSystemString(nullptr, 0));
    EXPECT_FALSE(m_proxy->InsertUserChat("a", nullptr, "c", 0, 0));
    EXPECT_FALSE(m_proxy->InsertUserSpeak(nullptr, "b", 0, 0));
    EXPECT_FALSE(m_proxy->InsertBugleMessage(nullptr, 0, 0));
    // An empty view shows that a refused line left nothing behind, not even a label or a name
    // written before the null text was noticed.
    EXPECT_EQ(ViewText(m_edit), L"");
}

TEST_F(MessageProxyTest, EachKindOfLineInItsColours)
{
    const COLORREF chat = RGB(0, 128, 0), speech = RGB(128, 0, 128), bugle = RGB(0, 100, 200);
    ASSERT_TRUE(m_proxy->InsertSystemString("欢迎", 0));
    ASSERT_TRUE(m_proxy->InsertAdminNotice("维护\\=a01", 0));
    ASSERT_TRUE(m_proxy->InsertUserName("小明"));
    // InsertUserName ends without a line break, so this text continues the same line: the two
    // calls together give "［小明］纯文本".
    ASSERT_TRUE(m_proxy->InsertString(0, "纯文本", RGB(1, 2, 3), true));
    ASSERT_TRUE(m_proxy->InsertUserChat("甲", "乙", "你好", chat, 0));
    ASSERT_TRUE(m_proxy->InsertUserSpeak("丙", "大家好", speech, 0));
    ASSERT_TRUE(m_proxy->InsertBugleMessage("喇叭话", bugle, 0));
    ASSERT_TRUE(m_proxy->InsertSystemTime(RGB(9, 9, 9)));

    const std::wstring text = ViewText(m_edit);
    // Holds only the lines whose text is fixed. The loudspeaker line and the time are checked
    // separately, as a picture's character depends on the control and the time on the clock.
    const std::wstring expected = W("[系统消息]\r欢迎\r[系统管理员] 通知：维护\\=a01\r［小明］纯文本\r"
                                    "［甲］对［乙］说：你好\r［丙］说：大家好\r");
    ASSERT_GE(text.size(), expected.size());
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    // The loudspeaker line starts with its picture, then the time: "［hh:mm:ss］".
    const std::wstring bugleLine = W("喇叭话\r");
    // The added 1 steps over the picture, whichever character the control reports for it.
    EXPECT_EQ(text.substr(expected.size() + 1, bugleLine.size()), bugleLine);
    const std::wstring time = text.substr(expected.size() + 1 + bugleLine.size());
    // One bracket, eight characters of time and one bracket make ten. The size also shows that no
    // line break follows, and index 3 is the first colon, after the bracket and two digits of the
    // hour.
    ASSERT_EQ(time.size(), 10u);
    EXPECT_EQ(time.substr(0, 1), W("［"));
    EXPECT_EQ(time[3], L':');
    EXPECT_EQ(time.substr(9), W("］"));

    EXPECT_EQ(ColourOf(m_edit, "[系统消息]"), RGB(200, 0, 0));
    // The system text was passed with 0 and still is not black: it shows a colour of the proxy's
    // own. Chat, speech and loudspeaker texts below show the colour they were passed.
    EXPECT_EQ(ColourOf(m_edit, "欢迎"), RGB(0, 0, 200));
    EXPECT_EQ(ColourOf(m_edit, "[系统管理员]"), RGB(255, 0, 0));
    EXPECT_EQ(ColourOf(m_edit, "维护"), RGB(255, 0, 0));
    EXPECT_EQ(ColourOf(m_edit, "［小明"), RGB(0, 0, 200));
    EXPECT_EQ(ColourOf(m_edit, "纯文本"), RGB(1, 2, 3));
    EXPECT_EQ(ColourOf(m_edit, "］对［"), RGB(0, 0, 200));
    EXPECT_EQ(ColourOf(m_edit, "你好"), chat);
    EXPECT_EQ(ColourOf(m_edit, "大家好"), speech);
    EXPECT_EQ(ColourOf(m_edit, "喇叭话"), bugle);
    // The notice keeps its face code as text; the loudspeaker line starts with its picture.
    EXPECT_EQ(m_edit.GetImageCount(), 1);
}

TEST_F(MessageProxyTest, FaceCodesBecomeImagesFromTheLibrarysFacesFolder)
{
    // The faces are found beside the library whatever the current directory is.
    char previous[MAX_PATH];
    ::GetCurrentDirectoryA(MAX_PATH, previous);
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    // The comma operator changes the directory before the proxy is created, so a folder looked up
    // relative to the current directory would be sought in the wrong place. The old directory is
    // back before the assertion, which could otherwise leave later tests in the temporary folder.
    auto* proxy = static_cast<IMessageProxy*>(
        (::SetCurrentDirectoryA(temp), CreateMessageProxy(IID_IMessageProxy, INTERFACE_VERSION)));
    ::SetCurrentDirectoryA(previous);
    ASSERT_NE(proxy, nullptr);
    proxy->SetRichEdit(&m_edit);

    struct Case {
        const char* label;
        const char* text;
        // A hex escape runs on as long as hex digits follow. The "x" after \xFFFC ends it, but a
        // text starting with 0-9 or a-f there would need a split literal.
        const wchar_t* shown;  // U+FFFC stands for a picture
        int images;
    };
    // A code is \= with a group letter and two digits. What does not form a known code stays as
    // typed, whereas a known code without its file disappears: "[\=d53]" leaves "[]".
    const Case cases[] = {
        {"hello and a5", "hello\\=a05", L"hello\xFFFC", 1},
        {"b3 and the a60 that is b6", "\\=b03x\\=a60", L"\xFFFCx\xFFFC", 2},
        {"e and upper case are text", "\\=e01\\=A01", L"\\=e01\\=A01", 0},
        {"a code cut off at the end", "ab\\=a0", L"ab\\=a0", 0},
        {"past the table is text", "\\=d99", L"\\=d99", 0},
        {"a face without a file shows nothing", "[\\=d53]", L"[]", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Empties the view so that both the text and the image count belong to this case alone.
        m_edit.CleanScreen();
        ASSERT_TRUE(proxy->InsertUserSpeak("u", c.text, RGB(0, 0, 0), 0));
        const std::wstring text = ViewText(m_edit, true);
        const std::wstring prefix = W("［u］说：");
        EXPECT_EQ(text, prefix + c.shown + L"\r");
        EXPECT_EQ(m_edit.GetImageCount(), c.images);
    }
    proxy->Release();
}

TEST_F(MessageProxyTest, SavesAndLoadsTextColoursAndImages)
{
    CBitmap picture;
    {
        // The bitmap is made compatible with the screen and not with a new memory DC, which would
        // give a monochrome one. Detach hands the DC back before the CDC's destructor could delete
        // it, since a DC from GetDC has to be released instead.
        CDC screen;
        screen.Attach(::GetDC(nullptr));
        picture.CreateCompatibleBitmap(&screen, 12, 10);
        ::ReleaseDC(nullptr, screen.Detach());
    }
    // The face code gives the first image and InsertImage the second, so files and views below are
    // expected to hold two.
    m_proxy->InsertUserChat("甲", "乙", "看\\=c20这个", RGB(0, 128, 0), 0);
    ASSERT_TRUE(m_proxy->InsertImage(&picture));
    m_proxy->InsertSystemString("完", 0);
    const std::wstring before = ViewText(m_edit);
    ASSERT_EQ(m_edit.GetImageCount(), 2);

    char path[MAX_PATH];
    ::GetTempPathA(MAX_PATH, path);
    // GetTempPathA returns a path that ends in a backslash, so the file name can be appended as it
    // is.
    std::strcat(path, "proxy-chat.rtf");
    ASSERT_TRUE(m_proxy->SaveMessage(path));
    std::stringstream saved;
    {
        // The block closes the file before it is loaded and removed below.
        std::ifstream file(path, std::ios::binary);
        saved << file.rdbuf();
    }
    // rfind with position 0 can match only at the very start, so this is a test of the prefix.
    EXPECT_EQ(saved.str().rfind("{\\rtf", 0), 0u);
    EXPECT_NE(saved.str().find("\\pict"), std::string::npos);

    // With the view emptied and checked, everything compared after the load must have come from
    // the file.
    ASSERT_TRUE(m_proxy->CleanScreen());
    EXPECT_EQ(ViewText(m_edit), L"");
    EXPECT_EQ(m_edit.GetImageCount(), 0);
    ASSERT_TRUE(m_proxy->LoadMessage(path));
    EXPECT_EQ(ViewText(m_edit), before);
    EXPECT_EQ(m_edit.GetImageCount(), 2);
    EXPECT_EQ(ColourOf(m_edit, "这个"), RGB(0, 128, 0));
    EXPECT_EQ(ColourOf(m_edit, "[系统消息]"), RGB(200, 0, 0));
    std::remove(path);
    // The file is gone now: loading a missing file has to report failure.
    EXPECT_FALSE(m_proxy->LoadMessage(path));
}

TEST_F(MessageProxyTest, OptionsChangeTheColoursOfLaterLines)
{
    tagMessageOption option{RGB(10, 20, 30), RGB(40, 50, 60), RGB(70, 80, 90), ""};
    EXPECT_FALSE(m_proxy->SetMessageOption(nullptr));
    // Set before any line is written. By the checks below the first colour goes to user names, the
    // second to the system label and the third to the system text.
    ASSERT_TRUE(m_proxy->SetMessageOption(&option));
    m_proxy->InsertUserName("名字");
    m_proxy->InsertSystemString("系统", 0);
    EXPECT_EQ(ColourOf(m_edit, "名字"), RGB(10, 20, 30));
    EXPECT_EQ(ColourOf(m_edit, "[系统消息]"), RGB(40, 50, 60));
    // The line break in the needle selects the message: the label before it also contains these
    // two characters, but not at the end of a line.
    EXPECT_EQ(ColourOf(m_edit, "系统\r"), RGB(70, 80, 90));
}

}  // namespace
