// The loudspeaker dialog with the skin resource module beside the program: title, button
// images, faces by member level, colour, send and cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoxDriver_win.h"
#include "sharedviews/BugleDlg.h"

namespace {

const char kTitle[] = "小喇叭";
const int kEdit = 1014, kFace = 1002, kColor = 1010, kSend = 1011, kCancel = 1018;

struct Sent {
    std::string text;
    COLORREF colour;
};

class CRecordingSink : public IBugleSink {
public:
    std::vector<Sent> sent;
    void OnSendBugle(const char* text, COLORREF colour) override { sent.push_back(Sent{text, colour}); }
};

std::string EditText(HWND dialog)
{
    char text[512] = {};
    ::GetDlgItemTextA(dialog, kEdit, text, sizeof text);
    return text;
}

void Command(HWND dialog, int id)
{
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// A step that opens the picker, chooses a sheet and clicks a face, all before the queue runs
// again: other programs on the display may take the activation, and a picker that loses the
// focus ends.
std::vector<CModalScript::Step> PickFace(int sheet, int cell)
{
    return {[=](HWND dialog) {
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFace, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, kFace)));
        HWND picker = FindOwnedWindow(dialog);
        EXPECT_NE(picker, nullptr);
        if (!picker) return true;
        ::SendMessageA(picker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8 + sheet * 53 + 26, 18));
        ::SendMessageA(picker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10 + (cell % 9) * 26 + 13, 31 + (cell / 9) * 26 + 13));
        return true;
    }};
}

void Append(std::vector<CModalScript::Step>& steps, std::vector<CModalScript::Step> more)
{
    for (auto& step : more) steps.push_back(std::move(step));
}

CModalScript::Step Then(std::function<void(HWND)> check)
{
    return [check](HWND dialog) {
        check(dialog);
        return true;
    };
}

TEST(BugleDlgTest, WritesFacesInItsColourAndSendsToTheSink)
{
    CRecordingSink sink;
    const COLORREF colour = RGB(200, 0, 0);
    std::vector<CModalScript::Step> steps;
    steps.push_back(Then([](HWND dialog) {
        EXPECT_NE(::SendDlgItemMessageA(dialog, kFace, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
        EXPECT_NE(::SendDlgItemMessageA(dialog, kColor, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
        ::SetDlgItemTextA(dialog, kEdit, "大家好");
        ::SendDlgItemMessageA(dialog, kEdit, EM_SETSEL, 100, 100);
        // The edit shows the text in the chosen colour.
        CBitmapDC probe;
        probe.Create(4, 4);
        ::SendMessageA(dialog, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(probe.GetSafeHdc()),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, kEdit)));
        EXPECT_EQ(::GetTextColor(probe), RGB(200, 0, 0));
        PressKey(::GetDlgItem(dialog, kEdit), VK_RETURN);
    }));
    Append(steps, PickFace(0, 7));
    steps.push_back(Then([](HWND dialog) {
        EXPECT_EQ(EditText(dialog), "大家好\\=a07");
        // The colour dialog opens over the loudspeaker dialog; cancelled, the colour stays.
        Command(dialog, kColor);
    }));
    steps.push_back([](HWND dialog) {
        HWND colours = FindOwnedWindow(dialog);
        if (!colours) return false;
        ::PostMessageA(colours, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    steps.push_back([](HWND dialog) {
        if (FindOwnedWindow(dialog)) return false;
        // The edit has the focus again (unless another program took the activation meanwhile).
        if (::GetActiveWindow() == dialog) {
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog, kEdit));
        }
        CBitmapDC shot;
        CaptureWindowTree(dialog, shot);
        EXPECT_TRUE(SaveScreenshot(shot, "loudspeaker.png"));
        Command(dialog, kSend);
        return true;
    });
    CModalScript script(kTitle, std::move(steps));
    ShowBugleDlg(&sink, 0, colour);
    EXPECT_TRUE(script.Finished()) << "steps done: " << script.StepsDone();
    ASSERT_EQ(sink.sent.size(), 1u);
    EXPECT_EQ(sink.sent[0].text, "大家好\\=a07");
    EXPECT_EQ(sink.sent[0].colour, colour);
}

TEST(BugleDlgTest, FacesAboveTheMemberLevelAreRefused)
{
    for (int level = 0; level < 3; ++level) {
        std::string expected;
        std::vector<CModalScript::Step> steps;
        for (int sheet = 0; sheet < 3; ++sheet) {
            Append(steps, PickFace(sheet, 10 + sheet));
            if (sheet <= level) {
                expected += std::string("\\=") + static_cast<char>('a' + sheet) + std::to_string(10 + sheet);
                continue;
            }
            // The refusal is a message box over the dialog; it is closed, and nothing is written.
            steps.push_back([](HWND) {
                HWND box = FindThreadWindow("提示消息");
                if (!box) return false;
                ::PostMessageA(box, WM_CLOSE, 0, 0);
                return true;
            });
        }
        steps.push_back([&expected](HWND dialog) {
            if (FindThreadWindow("提示消息")) return false;
            EXPECT_EQ(EditText(dialog), expected);
            Command(dialog, kCancel);
            return true;
        });
        SCOPED_TRACE("member level " + std::to_string(level));
        CRecordingSink sink;
        CModalScript script(kTitle, std::move(steps));
        ShowBugleDlg(&sink, level, RGB(0, 0, 0));
        EXPECT_TRUE(script.Finished()) << "steps done: " << script.StepsDone();
        EXPECT_TRUE(sink.sent.empty());  // cancelled: nothing sent
    }
}

}  // namespace
