// The fixture of the login view's window tests: a fresh install and data folder, the host's
// records pointed at it, the message box replaced by a recorder, and a dialog made modeless.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LogonDlg_win.h"

// Reaches the dialog's attempt state (a friend of CLogonDlg).
struct LogonDlgProbe {
    static void SetAttempt(CLogonDlg& dialog, bool running) { dialog.m_bAttemptRunning = running; }
    static bool Attempt(const CLogonDlg& dialog) { return dialog.m_bAttemptRunning; }
    static bool CheckImages(CLogonDlg& dialog) { return dialog.CheckLoginImages(); }
    static bool ImagesPending(const CLogonDlg& dialog) { return dialog.m_bImagesPending; }
    static int Requests(const CLogonDlg& dialog) { return dialog.m_nRequestsSent; }
    static void RunMobileCheck(CLogonDlg& dialog) { dialog.RunMobileCheck(); }
};

struct ShownMessage {
    std::string text;
    int seconds;
    UINT type;
};

class LoginWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The dialog of the library made modeless and shown (its first paint done).
    CLogonDlg* OpenDialog();
    // A file of the data folder.
    std::string DataPath(const char* name) const { return m_folder + "\\Data\\" + name; }
    void WriteFile(const std::string& path, const std::string& bytes) const;
    void WriteDiction(const char* logonItems) const;

    std::string m_folder;
};

// What the dialog showed in its message box since the fixture's start.
std::vector<ShownMessage>& ShownMessages();

// Dispatches what is queued for this thread.
void PumpMessages();
// A 2 x 2 PNG image.
std::string TinyPng();
