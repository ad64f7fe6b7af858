// What the login dialog's popups may ask of it: one narrow interface each, so that a popup
// holds neither the dialog class nor a lookup of it. The dialog implements all three.
//   IAccountListOwner, ISoftKeyboardOwner, IPasswordHookOwner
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
