// The probe's pieces in this process: OpenGL through the system's driver (Mesa under Wine),
// the minidump writer and the adapter text.
#include <windows.h>
#include <iphlpapi.h>
#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CrashFilter_win.h"
#include "GLProbe_win.h"
#include "GraphicsReport_win.h"
#include "graphicsprobe/ReportText.h"
#include "testsupport/ShellLaunches.h"

namespace {

using namespace graphicsprobe;

// GetTempPathW ends its result with a backslash, so callers append a file name directly.
std::wstring TempFolder()
{
    wchar_t path[MAX_PATH];
    GetTempPathW(MAX_PATH, path);
    return path;
}

// Before any OpenGL driver is loaded: under Wine the dump writer reads every loaded library.
TEST(ProbeDump, WritesAMinidump)
{
    const std::wstring path = TempFolder() + L"probe_dump_test.dmp";
    // Removes a dump left by an earlier run, so the signature read below can only come from this
    // call.
    DeleteFileW(path.c_str());
    // Null exception pointers are accepted here: the dump is written without a crash having
    // happened.
    ASSERT_TRUE(WriteProbeDump(path.c_str(), nullptr));
    FILE* file = _wfopen(path.c_str(), L"rb");
    ASSERT_NE(nullptr, file);
    char signature[4] = {};
    EXPECT_EQ(4u, fread(signature, 1, 4, file));
    fclose(file);
    EXPECT_EQ(0, memcmp(signature, "MDMP", 4));
    DeleteFileW(path.c_str());
    // The folder in this path does not exist, so the file cannot be created and the writer must
    // return FALSE.
    EXPECT_FALSE(WriteProbeDump((TempFolder() + L"no such folder\\x.dmp").c_str(), nullptr));
}

// A popup window off the screen, as the probe's dialog lies.
struct OffScreenWindow {
    // The system's STATIC class needs no registration. A 300 by 200 window lies at -320, -220, so
    // its right and bottom edges end 20 pixels short of the screen's origin.
    OffScreenWindow(int width, int height)
    {
        hwnd = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "STATIC", "probe", WS_POPUP | WS_VISIBLE,
                               -width - 20, -height - 20, width, height, nullptr, nullptr, nullptr, nullptr);
    }
    ~OffScreenWindow() { DestroyWindow(hwnd); }
    HWND hwnd;
};

TEST(GLProbe, SetsUpTheContextAndRendersFrames)
{
    OffScreenWindow window(300, 200);
    ASSERT_NE(nullptr, window.hwnd);
    // Declared after the window, so when a failed ASSERT leaves the test early the probe is
    // destroyed first and still releases its device context to a live window.
    auto probe = std::make_unique<CGLProbe>();
    probe->Init(window.hwnd, 300, 200);
    ASSERT_NE(nullptr, wglGetCurrentContext()) << "a current rendering context";

    HDC dc = wglGetCurrentDC();
    PIXELFORMATDESCRIPTOR format = {};
    ASSERT_NE(0, GetPixelFormat(dc));
    DescribePixelFormat(dc, GetPixelFormat(dc), sizeof format, &format);
    // Only the three requested flags are compared, since the driver may report others as well.
    EXPECT_EQ(DWORD(PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER),
              format.dwFlags & (PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER));

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(0, viewport[0]);
    EXPECT_EQ(0, viewport[1]);
    EXPECT_EQ(300, viewport[2]);
    EXPECT_EQ(200, viewport[3]);

    // A perspective of 60 degrees, aspect 300 / 200, near 0.5, far 1500.
    GLdouble projection[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // The matrix is read column by column. f is 1 / tan(30°), about 1.732, half of the 60-degree
    // angle; element 0 is f divided by the aspect 1.5, about 1.155, and element 5 is f itself.
    const double f = 1.0 / std::tan(30.0 * 3.14159265358979323846 / 180.0);
    const double nearPlane = 0.5, farPlane = 1500.0;
    EXPECT_NEAR(f / 1.5, projection[0], 1e-6);
    EXPECT_NEAR(f, projection[5], 1e-6);
    // Elements 10 and 14 carry the depth range: 1500.5 / -1499.5 is about -1.0007, and 1500 /
    // -1499.5 about -1.0003. The -1 in element 11 makes the divisor the distance in front of the
    // eye.
    EXPECT_NEAR((farPlane + nearPlane) / (nearPlane - farPlane), projection[10], 1e-6);
    EXPECT_NEAR(-1.0, projection[11], 1e-9);
    EXPECT_NEAR(2 * farPlane * nearPlane / (nearPlane - farPlane), projection[14], 1e-6);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(GL_MODELVIEW, mode) << "model view is the matrix left selected";

    for (int frame = 1; frame <= 5; ++frame) {
        probe->RenderFrame();
        EXPECT_EQ(frame, probe->GetFrameCount());
    }
    // glGetError reports errors recorded since the context was made, so this covers the set-up as
    // well as the five frames.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(1.0f, clear[0]);
    EXPECT_EQ(0.0f, clear[1]);
    EXPECT_EQ(0.0f, clear[2]);
    EXPECT_EQ(1.0f, clear[3]);
    // The frame must leave its state switched off, or the next one would not start from the same
    // point.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));

    // Destroying the probe here, while the window still exists, lets the test see that no context
    // stays current.
    probe.reset();
    EXPECT_EQ(nullptr, wglGetCurrentContext()) << "the context goes with the probe";
}

// Builds the expected text straight from the system's list. When that list cannot be read the
// expectation stays empty, which is also what FirstAdapterText returns then.
TEST(GLProbe, AdapterTextIsTheFirstAdapter)
{
    ULONG size = 0;
    std::string expected;
    // With no buffer the call fails with ERROR_BUFFER_OVERFLOW and puts the needed size in size;
    // any other result leaves nothing to read.
    if (GetAdaptersInfo(nullptr, &size) == ERROR_BUFFER_OVERFLOW) {
        std::vector<BYTE> buffer(size);
        auto* list = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
        if (GetAdaptersInfo(list, &size) == ERROR_SUCCESS) {
            char text[32];
            snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X\n", list->Address[0], list->Address[1],
                     list->Address[2], list->Address[3], list->Address[4], list->Address[5]);
            expected = text;
        }
    }
    EXPECT_STREQ(expected.c_str(), FirstAdapterText());
}

// The web host comes from the settings file beside the program: the help page on it reaches the
// shell only as the address rule makes it.
TEST(HelpPage, ReachesTheShellOnlyThroughTheAddressRule)
{
    // The refused rows hold a quote, a space, a user part or non-ASCII bytes in the host, a port
    // above 65535, or no host at all. In the last two rows the odd character comes after the host,
    // so it is escaped, a space as %20 and a quote as %22, and the page opens.
    const struct {
        const char* host;
        const char* opened;  // null: nothing
    } rows[] = {
        {"www.example", "http://www.example/index/p145.htm"},
        {"127.0.0.1:8080", "http://127.0.0.1:8080/index/p145.htm"},
        {"x\" & calc.exe & \"", nullptr},
        {"a b.example", nullptr},
        {"user@evil.example", nullptr},
        {"\xD3\xCE.example", nullptr},
        {"a.example:99999", nullptr},
        {"", nullptr},
        {"a.example/x y", "http://a.example/x%20y/index/p145.htm"},
        {"a.example?q=\"", "http://a.example?q=%22/index/p145.htm"},
    };
    CShellLaunches launches;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.host);
        // Forgets the previous row's launches, so each comparison sees its own row alone.
        launches.Clear();
        EXPECT_EQ(row.opened != nullptr, OpenHelpPage(row.host));
        // The return value alone is not enough: a refused row must also leave the list of opened
        // addresses empty, and an accepted one must hold exactly one.
        EXPECT_EQ(row.opened ? std::vector<std::string>{row.opened} : std::vector<std::string>{}, launches.Opened());
    }
}

}  // namespace
