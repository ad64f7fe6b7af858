// The packet cipher: XTEA with 32 cycles in electronic-codebook form, its key setting, and
// the text forms Encrypt and Decrypt with their reporter.
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include "DataReporter.h"
#include "XteaBlocks.h"
#include "gamecore/Data.h"

namespace {

// The built-in default of the packet key; game servers are configured with the same value.
constexpr DWORD kDefaultKey[CData::kKeyWords] = {0x7C3A91E5, 0x2B68D04F, 0xE1947A36, 0x58C2F30D};

// Read by every packet's constructor, set rarely: readers take no lock. The version is odd
// while a setter writes; a reader that saw it odd or changed reads again.
struct KeySetting {
    std::mutex lock;  // one setter at a time
    std::atomic<unsigned> version{0};
    std::atomic<DWORD> key[CData::kKeyWords];
    KeySetting()
    {
        for (int i = 0; i < CData::kKeyWords; ++i) key[i].store(kDefaultKey[i], std::memory_order_relaxed);
    }
};

KeySetting& TheKey()
{
    static KeySetting setting;
    return setting;
}

std::atomic<CData::REPORTER> g_reporter{nullptr};

#if defined(__SSE2__)
// Round keys made per key and kept for the process's life (a reader may hold a table while
// another key is set), at most kMaxRoundKeyTables of them: a packet uses the key setting, which
// changes rarely if ever.
constexpr int kMaxRoundKeyTables = 8;
std::atomic<const gamecore_detail::XteaRoundKeys*> g_roundKeys[kMaxRoundKeyTables];
std::mutex g_roundKeysLock;  // one maker at a time
#endif

void Report(const char* text)
{
    CData::REPORTER reporter = g_reporter.load();
    if (!reporter) reporter = gamecore_detail::DefaultDataReporter();
    if (reporter) reporter(text);
}

}  // namespace

#if defined(__SSE2__)
const gamecore_detail::XteaRoundKeys* gamecore_detail::KeptRoundKeys(const DWORD* key)
{
    for (auto& slot : g_roundKeys) {
        const XteaRoundKeys* keys = slot.load(std::memory_order_acquire);
        if (!keys) break;
        if (std::memcmp(keys->key, key, sizeof keys->key) == 0) return keys;
    }
    std::lock_guard<std::mutex> hold(g_roundKeysLock);
    for (auto& slot : g_roundKeys) {
        const XteaRoundKeys* keys = slot.load(std::memory_order_acquire);
        if (keys && std::memcmp(keys->key, key, sizeof keys->key) == 0) return keys;
        if (keys) continue;
        auto* made = new (std::nothrow) XteaRoundKeys;
        if (!made) return nullptr;
        MakeRoundKeys(key, *made);
        slot.store(made, std::memory_order_release);
        return made;
    }
    return nullptr;  // every table is taken: the caller makes the keys each time
}
#endif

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
    const DWORD* words = key ? key : kDefaultKey;
    std::lock_guard<std::mutex> hold(setting.lock);
    setting.version.fetch_add(1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (int i = 0; i < kKeyWords; ++i) setting.key[i].store(words[i], std::memory_order_relaxed);
    setting.version.fetch_add(1, std::memory_order_release);
}

void CData::GetPacketKey(DWORD key[kKeyWords])
{
    KeySetting& setting = TheKey();
    for (;;) {
        const unsigned before = setting.version.load(std::memory_order_acquire);
        for (int i = 0; i < kKeyWords; ++i) key[i] = setting.key[i].load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (!(before & 1) && setting.version.load(std::memory_order_relaxed) == before) return;
    }
}

CData::REPORTER CData::SetDecryptReporter(REPORTER reporter)
{
    REPORTER previous = g_reporter.exchange(reporter);
    return previous ? previous : gamecore_detail::DefaultDataReporter();
}
