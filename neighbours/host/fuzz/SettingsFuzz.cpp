// libFuzzer target for reading the settings: whatever document comes in, the record is read
// without fault, every value it takes means its setting, and the record written out reads back
// the same.
#include <cstring>
#include <memory>
#include <vector>

#include "common/Log.h"
#include "common/XML.h"
#include "host/Settings.h"

namespace {

// The password form of the file is the clear text behind a marker.
BOOL Seal(const char* clear, CString& stored)
{
    stored = CString("sealed:") + clear;
    return TRUE;
}
BOOL Open(const char* stored, CString& clear)
{
    if (std::strncmp(stored, "sealed:", 7) != 0) return FALSE;
    clear = stored + 7;
    return TRUE;
}
const SecretCodec kCodec{&Seal, &Open};

void Quiet(void*, LogLevel, const char*) {}

bool Same(const CSettings& a, const CSettings& b)
{
    bool same = a.m_strTitle == b.m_strTitle && a.m_strSiteUrl == b.m_strSiteUrl && a.m_strDataDir == b.m_strDataDir &&
                a.m_bSkipUpdates == b.m_bSkipUpdates && a.m_strServerHost == b.m_strServerHost &&
                a.m_wServerPort == b.m_wServerPort && a.m_cbProxyType == b.m_cbProxyType &&
                a.m_wProxyPort == b.m_wProxyPort && a.m_strProxyHost == b.m_strProxyHost &&
                a.m_strProxyUser == b.m_strProxyUser && a.m_strProxyPassword == b.m_strProxyPassword;
    for (int i = 0; i < 3; ++i) same = same && a.m_strUpdateParts[i] == b.m_strUpdateParts[i];
    return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    CCommonLog::SetSink(&Quiet, nullptr);
    std::vector<BYTE> bytes(data, data + size);
    bytes.push_back(0);
    std::unique_ptr<CXMLElement> root(CXMLElement::FromBytes(bytes.data(), static_cast<DWORD>(size), FALSE));
    if (!root) return 0;
    CSettings read;
    read.m_strInstallDir = "C:\\Hall";
    read.Reset();
    if (!read.FromXML(root.get(), kCodec)) return 0;
    if (read.m_wServerPort == 0 || read.m_cbProxyType > 2 || (read.m_bSkipUpdates != 0 && read.m_bSkipUpdates != 1))
        __builtin_trap();

    std::unique_ptr<CXMLElement> written(read.ToXML(kCodec));
    if (!written) __builtin_trap();
    CSettings back;
    back.m_strInstallDir = "C:\\Hall";
    back.Reset();
    if (!back.FromXML(written.get(), kCodec) || !Same(read, back)) __builtin_trap();
    return 0;
}
