// A dialog built the way the libraries build theirs: a template, a manager, a root container
// and a tree of labels, buttons and images. The test drives it with window messages, saves
// what it shows to screenshots/ui-demo.png for people to look at, and closes it through its
// close button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/win/Dialog.h"
#include "platform/win/Gdi.h"
#include "platform/win/ResourceHandle.h"
#include "ui/UIButton.h"
#include "ui/UIContainer.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UIManager.h"

namespace {

// The window, the root container and the screenshot bitmap all take this size, and Build and
// OnTimer place things by offsets from it, so the simulated mouse points move along with the
// controls they aim at.
const int kWidth = 420;
const int kHeight = 260;

// Writes a 32-bit top-down BGRA bitmap as an opaque RGB PNG.
bool SavePng(const CBitmapDC& bitmap, const std::string& path)
{
    // Widened to size_t before multiplying so the byte count is not computed in int. Rows are
    // packed with no padding, which is why the stride passed to the writer is width * 3.
    std::vector<unsigned char> rgb(static_cast<size_t>(bitmap.Width()) * bitmap.Height() * 3);
    for (int i = 0; i < bitmap.Width() * bitmap.Height(); ++i) {
        // Red sits in bits 16 to 23, so 0x00F0A028 becomes the bytes 240, 160, 40. The top byte is
        // dropped, since GDI drawing does not keep a meaningful alpha there.
        const uint32_t p = bitmap.Pixels()[i];
        rgb[i * 3] = (p >> 16) & 0xFF;
        rgb[i * 3 + 1] = (p >> 8) & 0xFF;
        rgb[i * 3 + 2] = p & 0xFF;
    }
    return stbi_write_png(path.c_str(), bitmap.Width(), bitmap.Height(), 3, rgb.data(), bitmap.Width() * 3) != 0;
}

// Runs itself once DoModal starts: OnInitDialog builds the tree and starts a timer, OnTimer plays
// the user one step per tick, WindowProc hands the resulting messages to the manager, and Notify
// ends the dialog when the close button reports a click.
class CDemoDialog : public CDialog, public INotifyUI {
public:
    CDemoDialog() : CDialog(300) {}

    // "type sender" in order of arrival; a sender without a name leaves a trailing space.
    std::vector<std::string> notes;
    bool screenshotSaved = false;

    // The manager needs m_hWnd, so it is set up here and not in the constructor. The notifier is
    // registered before the root is attached so that nothing raised from then on is missed, and
    // the timer starts last, when the tree is complete.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        CHostManagerUI::SetInstance(AfxGetResourceHandle());
        m_manager.SetResourcePath(CHostManagerUI::GetInstancePath() + "res");
        m_manager.Init(m_hWnd);
        m_manager.AddNotifier(this);
        MoveWindow(100, 100, kWidth, kHeight);
        auto* root = new CContainerUI;
        m_manager.AttachDialog(root);
        root->SetPos(0, 0, kWidth, kHeight);
        Build(root);
        SetTimer(1, 30);
        return TRUE;
    }

    // The note is stored before the dialog is ended, so the closing click is itself on record for
    // the test.
    void Notify(TUINotify& msg) override
    {
        notes.push_back(std::string(msg.sType.GetString()) + " " + msg.pSender->GetName().GetString());
        if (msg.sType == "click" && msg.pSender->GetName() == "closebtn") EndDialog(IDOK);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Screen coordinates can be negative on a monitor left of or above the primary one; the
        // casts to short keep the sign, so 0xFFF6 is read as -10 and not 65526. FindControl is
        // then given client coordinates.
        if (message == WM_NCHITTEST) {
            // Dragged by its bare background, as the libraries' popups are.
            POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ScreenToClient(&point);
            CControlUI* control = m_manager.FindControl(point);
            // HTCAPTION makes the system drag the window, so it is returned only over a plain
            // container. Any other control, or none, gives HTCLIENT, which keeps ordinary mouse
            // messages coming.
            return control && std::string(control->GetClass()) == "ContainerUI" ? HTCAPTION : HTCLIENT;
        }
        LRESULT result = 0;
        if (m_manager.MessageHandler(message, wParam, lParam, result)) return result;
        return CDialog::WindowProc(message, wParam, lParam);
    }

    void OnTimer(UINT_PTR id) override
    {
        if (id != 1) return;
        // One step per tick lets the message loop run between them. The hover point is (200, 230),
        // inside the first caption button, which spans x 170 to 268 and y 217 to 245.
        switch (m_step++) {
        case 0:
            // Hover the first caption button so the shot shows a hot state.
            SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(kWidth - 220, kHeight - 30));
            break;
        case 1:
            screenshotSaved = SaveScreenshot();
            break;
        default:
            // Stopped before the click, so no later tick can repeat it while the dialog is
            // closing.
            KillTimer(1);
            // (400, 14) lies inside the close button, which spans x 356 to 416 and y 4 to 28.
            // Press and release share the point so that they count as one click.
            SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kWidth - 20, 14));
            SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(kWidth - 20, 14));
            break;
        }
    }

private:
    bool SaveScreenshot()
    {
        UpdateWindow();
        CBitmapDC shot;
        if (!shot.Create(kWidth, kHeight)) return false;
        // Goes through WindowProc to the manager with the bitmap's DC as the target. The flush
        // completes GDI's batched drawing before SavePng reads the pixel memory directly.
        SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(shot.GetSafeHdc()), PRF_CLIENT);
        ::GdiFlush();
        // An existing folder makes CreateDirectoryA fail harmlessly, so its result is ignored; if
        // the folder really is unavailable, SavePng returns false.
        const std::string folder = HALL_SCREENSHOT_DIR;
        ::CreateDirectoryA(folder.c_str(), nullptr);
        return SavePng(shot, folder + "/ui-demo.png");
    }

    // Backgrounds are added before the controls that lie over them. The dialog keeps no pointers
    // to what it adds; Notify recognises the close button by name.
    void Build(CContainerUI* root)
    {
        auto* body = new CGameTittleUI;
        body->SetImage(206, "PNG");
        body->SetNineGrid(16, 16, 2, 2, 2, 2, 2, 2, 2, 2);
        body->SetPos(0, 32, kWidth, kHeight - 32);
        root->Add(body);

        auto* title = new CGameTittleUI;
        title->SetImage(204, "PNG");
        title->SetNineGrid(12, 33, 2, 2, 2, 2, 1, 1, 1, 1);
        title->SetPos(0, 0, kWidth, 33);
        root->Add(title);

        auto* caption = new CLabelUI;
        caption->SetFont("微软雅黑", 14, true);
        caption->SetTextColor(255, 255, 255);
        caption->SetAlign(0);
        caption->SetAutoSize(true);
        caption->SetPos(12, 8, 200, 20);
        caption->SetText("控件演示 - Tom & Jerry");
        root->Add(caption);

        auto* close = new CButtonUI;
        close->SetName("closebtn");
        close->SetImage(200, "PNG");
        close->SetSize(60, 24);
        close->MoveTo(kWidth - 64, 4);
        root->Add(close);

        auto* picture = new CStaticImageUI;
        root->Add(picture);
        picture->SetImage(205, "PNG");
        picture->MoveTo(24, 60);

        const char* lines[] = {"房间: 新手场 & 高手场", "在线人数: 1024", "服务器消息: 欢迎光临!"};
        for (int i = 0; i < 3; ++i) {
            auto* line = new CLabelUI;
            line->SetFont("微软雅黑", 15);
            line->SetTextColor(0, 0, 0);
            line->SetAlign(0);
            line->SetAutoSize(true);
            // Rows start at y 56, 80 and 104, which leaves the link below them at 134.
            line->SetPos(80, 56 + i * 24, 300, 20);
            line->SetText(lines[i]);
            root->Add(line);
        }

        auto* link = new CLabelUI;
        link->SetFont("微软雅黑", 15, false, true);
        link->SetTextColor(0, 0, 0);
        link->SetHotTextColor(0, 0, 255);
        link->SetPushedTextColor(0, 0, 255);
        link->SetAlign(0);
        link->SetAutoSize(true);
        link->SetPos(80, 134, 300, 20);
        link->SetText("http://example.invalid/help?a=1&b=2");
        link->SetLinkUrl("http://example.invalid/help?a=1&b=2");
        root->Add(link);

        auto* strip = new CStaticImageUI;
        root->Add(strip);
        strip->SetImage(203, "PNG");
        strip->SetDrawMode(2);
        strip->SetPos(24, 170, kWidth - 48, 8);

        auto* colour = new CColorImageUI;
        colour->SetColor(240, 160, 40);
        colour->SetPos(24, 182, kWidth - 48, 4);
        root->Add(colour);

        auto* icon = new CIconImageUI;
        // A null instance loads a shared system icon, which must not be destroyed.
        icon->SetIcon(::LoadIcon(nullptr, IDI_INFORMATION));
        icon->SetPos(kWidth - 56, 60, 32, 32);
        root->Add(icon);

        const char* captions[] = {"确定", "取消"};
        for (int i = 0; i < 2; ++i) {
            auto* button = new CColorLumpButtonUI;
            // The caption doubles as the name, so these buttons can be told apart in the notes,
            // and neither matches the name that closes the dialog.
            button->SetName(captions[i]);
            button->SetImage(201, "PNG");
            button->SetNineGrid(12, 12, 4, 4, 4, 4, 4, 4, 4, 4);
            button->SetText(captions[i]);
            button->SetTextColor(255, 255, 255);
            button->SetPos(kWidth - 250 + i * 108, kHeight - 43, 98, 28);
            root->Add(button);
        }
    }

    CHostManagerUI m_manager;
    int m_step = 0;
};

TEST(DemoDialogTest, RunsDrawsAndClosesThroughItsCloseButton)
{
    CDemoDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Stops the test here if nothing was recorded, since front() and back() need a non-empty
    // vector.
    ASSERT_FALSE(dialog.notes.empty());
    EXPECT_EQ(dialog.notes.front(), "windowinit ");
    EXPECT_EQ(dialog.notes.back(), "click closebtn");
    EXPECT_TRUE(dialog.screenshotSaved);
}

}  // namespace
