/*
 * Runs text through CheckWebAddress and hands the encoded result, not the caller's text, to a
 * replaceable launcher that starts as ShellExecuteA.
 */
#include "webaddress/ShellOpen.h"

#include <shellapi.h>

namespace webaddress {

namespace {

void ShellLaunch(const char* address, int show) { ::ShellExecuteA(nullptr, "open", address, nullptr, nullptr, show); }

// Never null, since SetShellLauncher turns null into ShellLaunch; OpenWithShell relies on that.
ShellLauncher g_launcher = &ShellLaunch;

}  // namespace

ShellAddress OpenWithShell(const char* text, int show)
{
    ShellAddress checked = CheckWebAddress(text);
    if (checked.Accepted()) g_launcher(checked.address.c_str(), show);
    return checked;
}

ShellLauncher SetShellLauncher(ShellLauncher launcher)
{
    const ShellLauncher previous = g_launcher;
    g_launcher = launcher ? launcher : &ShellLaunch;
    return previous;
}

}  // namespace webaddress
