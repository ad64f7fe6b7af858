#include "GraphicsReport_win.h"

#include <windows.h>
#include <iphlpapi.h>

#include <vector>

#include "ProbeSettings_win.h"
#include "graphicsprobe/ReportText.h"
#include "toolkit/HttpRequest2.h"
#include "toolkit/HttpRequestThread.h"
#include "webaddress/ShellOpen.h"

namespace graphicsprobe {

namespace {

const DWORD kReportWaitMs = 6000;
// The reply is not used; a longer one than this is not even read.
const DWORD kReportReplyBytes = 16 * 1024;
const char kUpdateDriverText[] = "您的显卡驱动未正确安装，可能会导致部分游戏无法正常运行，请更新您电脑的驱动。";
const char kMessageTitle[] = "Lindqvar";

}  // namespace

CString FirstAdapterText()
{
    // The list's size is asked first and the call repeated while adapters come and go.
    ULONG size = 0;
    std::vector<BYTE> buffer;
    DWORD result = GetAdaptersInfo(nullptr, &size);
    for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
    }
    if (result != ERROR_SUCCESS || buffer.empty())
        return CString();
    const auto* first = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.data());
    return FormatAdapterText(first->Address);
}

void ReportGraphicsFailure(const CString& userId, const CString& apiHost)
{
    const CString address = BuildReportAddress(apiHost, FirstAdapterText(), userId);
    CHttpRequest2 builder;
    CHttpRequestThread* request = builder.CreateRequest(address, "POST", FALSE);
    if (!request)
        return;
    request->SetMaxReplyBytes(kReportReplyBytes);
    if (request->SendString(address, nullptr, kReportWaitMs)) {
        CString reply = request->GetResponse();
    }
    delete request;
}

bool OpenHelpPage(const CString& webHost)
{
    // The host comes from a file beside the program: what the rule refuses is not opened.
    return webaddress::OpenWithShell(BuildHelpAddress(webHost), SW_SHOWNORMAL).Accepted();
}

int RunCrashReport(const CString& userId)
{
    const ProbeSettings settings = LoadProbeSettings();
    ReportGraphicsFailure(userId, settings.apiHost);
    MessageBoxA(nullptr, kUpdateDriverText, kMessageTitle, MB_OK);
    OpenHelpPage(settings.webHost);
    return 0;
}

}  // namespace graphicsprobe
