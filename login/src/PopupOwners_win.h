// What the login dialog's popups may ask of it: one narrow interface each, so that a popup
// holds neither the dialog class nor a lookup of it. The dialog implements all four.
//   IAccountListOwner, ISoftKeyboardOwner, IPasswordHookOwner, IWebPageOwner
#pragma once

#include <windows.h>

class CPasswordShadow;
class CXMLElement;

// The saved-account list below the account edit.
class IAccountListOwner {
public:
    // The window the list is placed against and whose arrow button it leaves alone.
    virtual HWND OwnerWindow() const = 0;
    // Puts a chosen account (and its saved entry, or null) into the page.
    virtual void SetPageAccount(const char* name, CXMLElement* entry) = 0;
    virtual void HideAccountList() = 0;
    // Writes the saved accounts after one was removed from the list.
    virtual void SaveLogonInfo() = 0;

protected:
    ~IAccountListOwner() = default;
};

// The on-screen keyboard.
class ISoftKeyboardOwner {
public:
    // The window whose keyboard button the keyboard leaves alone when it loses the focus.
    virtual HWND OwnerWindow() const = 0;
    virtual void HideSoftKeyboard() = 0;
    // A key: 8 takes the last character off, any other character is appended.
    virtual void SoftKeyInput(char c) = 0;

protected:
    ~ISoftKeyboardOwner() = default;
};

// The keystroke substitution's keyboard hook and the password edit's subclass.
class IPasswordHookOwner {
public:
    virtual HWND OwnerWindow() const = 0;
    virtual HWND PasswordEdit() const = 0;
    // The clear text kept beside the edit's substituted one.
    virtual CPasswordShadow& PasswordShadow() = 0;

protected:
    ~IPasswordHookOwner() = default;
};

// The web dialogs' pages (registration, password recovery, QQ login, mobile verification): what
// their page functions hand to the login dialog. Each call comes on the user-interface thread
// while the web dialog runs modally inside the owner, so the owner outlives it.
class IWebPageOwner {
public:
    // A registration made this account: it goes into the login page, the password is emptied.
    virtual void OnPageRegistered(const char* account) = 0;
    // The page obtained an account and password: a logon in web mode.
    virtual void OnPageLogon(const char* account, const char* password) = 0;
    // The verification is done: the logon request goes out again on the open link.
    virtual void OnPageMobileCheck() = 0;

protected:
    ~IWebPageOwner() = default;
};
