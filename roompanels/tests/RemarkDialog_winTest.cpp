// The remark dialog: its template, the empty remark refused, a single space taken, Cancel, and
// the edit held to the bytes the encoding carries.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "BoxDriver_win.h"
#include "Dlg_Remark_win.h"
#include "RemarkCoding.h"
#include "RoomPanelsModule_win.h"
#include "platform/win/ResourceHandle.h"

namespace {

// DoModal returns only when the dialog has closed, so the steps are handed to a script beforehand
// and act on the window from inside the modal loop. A step returns false while what it waits for
// is not there yet, and true when it is done.
INT_PTR RunRemark(CDlg_Remark& dialog, std::vector<CModalScript::Step> steps, bool* finished = nullptr)
{
    CModalScript script("备注信息", std::move(steps));
    // Has to be in place before DoModal, which looks up the dialog's template in the module's
    // resources.
    CResourceSwitch resources(roompanels::Module());
    const INT_PTR answer = dialog.DoModal();
    if (finished) *finished = script.Finished();
    return answer;
}

std::string EditText(HWND dialog)
{
    // Much larger than any text the tests set, so a shortened result comes from the edit and not
    // from this buffer.
    char text[2048] = {};
    ::GetDlgItemTextA(dialog, 6070, text, sizeof text);
    return text;
}

TEST(RemarkDialog, TheTemplateHoldsItsButtons)
{
    CDlg_Remark dialog;
    dialog.m_strPrompt = "请填写收货地址：";
    // The button rectangles arrive in screen coordinates and are mapped to the dialog's client
    // area, where they can be compared with client.
    RECT client{}, ok{}, cancel{};
    std::string prompt;
    RunRemark(dialog, {[&](HWND window) {
                  ::GetClientRect(window, &client);
                  ::GetWindowRect(::GetDlgItem(window, 6071), &ok);
                  ::GetWindowRect(::GetDlgItem(window, 6072), &cancel);
                  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&ok), 2);
                  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&cancel), 2);
                  char text[256] = {};
                  ::GetDlgItemTextA(window, 6073, text, sizeof text);
                  prompt = text;
                  ::PostMessageA(window, WM_COMMAND, 6072, 0);
                  // Cancel was posted rather than sent, so the step returns before the dialog
                  // handles it and closes.
                  return true;
              }});
    EXPECT_EQ(prompt, "请填写收货地址：");
    EXPECT_LE(ok.bottom, client.bottom);
    EXPECT_LE(cancel.bottom, client.bottom);
    // Guards the two checks above: a button that was not found would leave its rectangle at zero
    // and pass them.
    EXPECT_GT(ok.bottom, ok.top);
}

TEST(RemarkDialog, AnEmptyRemarkIsRefusedASpaceIsTaken)
{
    CDlg_Remark dialog;
    bool refused = false;
    bool finished = false;
    const INT_PTR answer = RunRemark(dialog,
                                     {[](HWND window) {
                                          ::PostMessageA(window, WM_COMMAND, 6071, 0);
                                          return true;
                                      },
                                      [&](HWND window) {
                                          // The message box over the dialog, which stays open.
                                          HWND box = FindThreadWindow("提示消息");
                                          // The message box appears only after the posted OK has
                                          // been handled, so this step may come too early and has
                                          // to be tried again.
                                          if (!box) return false;
                                          // Read while the box is up: the dialog's window still
                                          // existing shows that OK did not close it.
                                          refused = ::IsWindow(window) != FALSE;
                                          PressKey(box, VK_RETURN);
                                          return true;
                                      },
                                      [](HWND window) {
                                          // Waits until the box is gone, so that the second OK
                                          // does not reach the dialog while the first is still
                                          // being handled.
                                          if (FindThreadWindow("提示消息")) return false;
                                          ::SetDlgItemTextA(window, 6070, " ");
                                          ::PostMessageA(window, WM_COMMAND, 6071, 0);
                                          return true;
                                      }},
                                     &finished);
    // Shows that every step ran, the refusal included, and that the dialog did not close early.
    EXPECT_TRUE(finished);
    EXPECT_TRUE(refused);
    EXPECT_EQ(answer, IDOK);
    EXPECT_STREQ(dialog.m_strRemark, " ");
}

TEST(RemarkDialog, CancelAnswersIdCancel)
{
    CDlg_Remark dialog;
    // The edit holds a valid remark here, so the answer depends on the button alone.
    EXPECT_EQ(RunRemark(dialog, {[](HWND window) {
                            ::SetDlgItemTextA(window, 6070, "text");
                            ::PostMessageA(window, WM_COMMAND, 6072, 0);
                            return true;
                        }}),
              IDCANCEL);
}

TEST(RemarkDialog, TheEditKeepsToTheBytesTheEncodingCarries)
{
    const size_t limit = roompanels::MaxRemarkBytes();
    std::string ascii, chinese, mixed;
    CDlg_Remark dialog;
    RunRemark(dialog, {[&](HWND window) {
                  ::SetDlgItemTextA(window, 6070, std::string(400, 'a').c_str());
                  // An edit control's own limit covers typing but not text set by a program, so
                  // setting 400 bytes and reading them back is the harder case.
                  ascii = EditText(window);
                  std::string wide;
                  // Two bytes each, so 400 bytes in all, well past the limit.
                  for (int n = 0; n < 200; ++n) wide += "赢";
                  ::SetDlgItemTextA(window, 6070, wide.c_str());
                  chinese = EditText(window);
                  ::SetDlgItemTextA(window, 6070, ("a" + wide).c_str());
                  mixed = EditText(window);
                  ::PostMessageA(window, WM_COMMAND, 6072, 0);
                  return true;
              }});
    EXPECT_EQ(ascii.size(), limit);
    EXPECT_LE(chinese.size(), limit);
    // The limit of 247 is odd, so whole characters fill only 123 * 2 = 246 bytes.
    EXPECT_GE(chinese.size(), limit - 1);
    EXPECT_EQ(chinese.size() % 2, 0u) << "no half character";
    EXPECT_LE(mixed.size(), limit);
    // Here 1 + 123 * 2 = 247 fits exactly; an even size would mean that a character was split.
    EXPECT_EQ(mixed.size() % 2, 1u) << "no half character after the one ASCII byte";
    CString encoded;
    // Ties the edit's limit to the encoder: what the edit lets through must also encode.
    EXPECT_TRUE(roompanels::EncodeRemark(chinese.c_str(), encoded));
}

}  // namespace
