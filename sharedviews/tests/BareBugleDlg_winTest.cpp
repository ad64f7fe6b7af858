// The loudspeaker dialog in a program folder without the skin resource module: it still runs,
// without button images and without its title. This program is built into its own folder.
#include <gtest/gtest.h>

#include "BoxDriver_win.h"
#include "sharedviews/BugleDlg.h"

namespace {

class CRecordingSink : public IBugleSink {
public:
    int calls = 0;
    std::string text;
    void OnSendBugle(const char* sent, COLORREF) override
    {
        ++calls;
        text = sent;
    }
};

TEST(BareBugleDlgTest, RunsWithoutTheSkinModule)
{
    ASSERT_EQ(::GetFileAttributesA("Tarnbrisk.dll"), INVALID_FILE_ATTRIBUTES);
    CRecordingSink sink;
    // Without the module the window has no title: it is found by its class.
    CModalScript script("", {[](HWND dialog) {
                            char name[16] = {};
                            ::GetClassNameA(dialog, name, sizeof name);
                            if (std::string(name) != "#32770") return false;
                            EXPECT_EQ(::SendDlgItemMessageA(dialog, 1002, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
                            EXPECT_EQ(::SendDlgItemMessageA(dialog, 1010, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
                            ::SetDlgItemTextA(dialog, 1014, "没有皮肤");
                            ::PostMessageA(dialog, WM_COMMAND, 1011, 0);
                            return true;
                        }});
    ShowBugleDlg(&sink, 2, RGB(0, 0, 255));
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(sink.calls, 1);
    EXPECT_EQ(sink.text, "没有皮肤");
}

}  // namespace
