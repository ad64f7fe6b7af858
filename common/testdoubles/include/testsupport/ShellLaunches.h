// CShellLaunches: while it lives, the addresses that this program's copy of the address rule
// (webaddress/ShellOpen.h) would hand to the shell are kept here instead, and nothing is
// launched. Header only: the program that uses it links web_address (through the library it
// tests or itself). A library loaded as a DLL has its own copy, which this does not reach.
#pragma once

#include <string>
#include <vector>

#include "webaddress/ShellOpen.h"

class CShellLaunches {
public:
    CShellLaunches()
    {
        Store().clear();
        m_previous = webaddress::SetShellLauncher(&Record);
    }
    ~CShellLaunches()
    {
        webaddress::SetShellLauncher(m_previous);
        Store().clear();
    }
    CShellLaunches(const CShellLaunches&) = delete;
    CShellLaunches& operator=(const CShellLaunches&) = delete;

    // The addresses in the order they were handed over.
    const std::vector<std::string>& Opened() const { return Store(); }
    void Clear() { Store().clear(); }

private:
    // The launcher is a plain function: what it records is static, one recorder at a time.
    static std::vector<std::string>& Store()
    {
        static std::vector<std::string> opened;
        return opened;
    }
    static void Record(const char* address, int) { Store().push_back(address); }

    webaddress::ShellLauncher m_previous = nullptr;
};
