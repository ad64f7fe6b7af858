// The packet cipher: XTEA with 32 cycles in electronic-codebook form, its key setting, and
// the text forms Encrypt and Decrypt with their reporter.
#include <atomic>
#include <cstring>
#include <mutex>

#include "DataReporter.h"
#include "XteaBlocks.h"
#include "gamecore/Data.h"

namespace {

// The built-in default of the packet key; game servers are configured with the same value.
constexpr DWORD kDefaultKey[CData::kKeyWords] = {0x7C3A91E5, 0x2B68D04F, 0xE1947A36, 0x58C2F30D};

struct KeySetting {
    std::mutex lock;
    DWORD key[CData::kKeyWords];
    KeySetting() { std::memcpy(key, kDefaultKey, sizeof key); }
};

KeySetting& TheKey()
{
    static KeySetting setting;
    return setting;
}

std::atomic<CData::REPORTER> g_reporter{nullptr};

void Report(const char* text)
{
    CData::REPORTER reporter = g_reporter.load();
    if (!reporter) reporter = gamecore_detail::DefaultDataReporter();
    if (reporter) reporter(text);
}

}  // namespace

void CData::code(DWORD* const key, DWORD* const block) { gamecore_detail::XteaEncipher(key, block); }

void CData::decode(DWORD* const key, DWORD* const block) { gamecore_detail::XteaDecipher(key, block); }

int CData::EncryptChar(char* data, DWORD* const key, int n)
{
    if (n > 0) gamecore_detail::EncipherBlocks(reinterpret_cast<BYTE*>(data), key, (n + kBlockSize - 1) / kBlockSize);
    return 1;
}

int CData::DecryptChar(char* data, DWORD* const key, int n)
{
    if (n > 0) gamecore_detail::DecipherBlocks(reinterpret_cast<BYTE*>(data), key, (n + kBlockSize - 1) / kBlockSize);
    return 1;
}

CString CData::Encrypt(CString text, DWORD* const key)
{
    while (text.GetLength() % kBlockSize) text += ' ';
    const int length = text.GetLength();
    EncryptChar(text.GetBufferSetLength(length), key, length);
    text.ReleaseBuffer(length);
    return text;
}

CString CData::Decrypt(CString text, DWORD* const key)
{
    const int length = text.GetLength();
    if (length % kBlockSize) {
        Report("0 != (length)%8");
        return CString();
    }
    DecryptChar(text.GetBufferSetLength(length), key, length);
    text.ReleaseBuffer(length);
    return text;
}

void CData::SetPacketKey(const DWORD* key)
{
    KeySetting& setting = TheKey();
    std::lock_guard<std::mutex> hold(setting.lock);
    std::memcpy(setting.key, key ? key : kDefaultKey, sizeof setting.key);
}

void CData::GetPacketKey(DWORD key[kKeyWords])
{
    KeySetting& setting = TheKey();
    std::lock_guard<std::mutex> hold(setting.lock);
    std::memcpy(key, setting.key, sizeof setting.key);
}

CData::REPORTER CData::SetDecryptReporter(REPORTER reporter)
{
    REPORTER previous = g_reporter.exchange(reporter);
    return previous ? previous : gamecore_detail::DefaultDataReporter();
}
