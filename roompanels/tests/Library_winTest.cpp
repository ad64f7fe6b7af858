// The library as its callers see it: loaded by name, its one export found by name, its images
// inside it.
#include <windows.h>

#include <gtest/gtest.h>

#include "roompanels/SideView.h"

namespace {

class LoadedLibrary {
public:
    LoadedLibrary() : m_module(::LoadLibraryA("Sorvandelique.dll")) {}
    ~LoadedLibrary()
    {
        if (m_module) ::FreeLibrary(m_module);
    }
    HMODULE get() const { return m_module; }

private:
    HMODULE m_module;
};

TEST(Library, ExportsRCreateViewUnderItsPlainName)
{
    LoadedLibrary library;
    ASSERT_NE(library.get(), nullptr) << ::GetLastError();
    EXPECT_NE(::GetProcAddress(library.get(), "RCreateView"), nullptr);
}

TEST(Library, HoldsThePanelImagesAsNamedPngResources)
{
    LoadedLibrary library;
    ASSERT_NE(library.get(), nullptr);
    for (const char* name : {"TASKBOXN_TL", "TASKBOX_BR", "RECV_REWARD_A", "TASK_RECVA", "TASK_LINE", "ARROW_OPEN"})
        EXPECT_NE(::FindResourceA(library.get(), name, "PNG"), nullptr) << name;
    EXPECT_NE(::FindResourceA(library.get(), MAKEINTRESOURCEA(6069), MAKEINTRESOURCEA(5)), nullptr)  // RT_DIALOG
        << "remark dialog template";
}

}  // namespace
