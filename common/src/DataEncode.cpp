#include "common/DataEncode.h"

#include <cstdlib>
#include <cstring>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include "HexDigits.h"
#include "SystemHooks.h"
#include "common/Log.h"
#include "common/StringUtils.h"
#include "platform/CriticalSection.h"

namespace {

const BYTE kDefaultKey[CDataEncode::kKeyLength] = {'Q', 'T', '4', '1', '5', 'h', 'u', 'b'};

struct KeySetting {
    CCriticalSection lock;
    BYTE key[CDataEncode::kKeyLength];
    KeySetting() { std::memcpy(key, kDefaultKey, sizeof key); }
};

KeySetting& TheKey()
{
    static KeySetting setting;
    return setting;
}

// The first OpenSSL error of this thread, for the log line; clears the queue.
const char* TakeOpenSslError(char* text, size_t size)
{
    const unsigned long code = ERR_get_error();
    if (code == 0) return "no OpenSSL error recorded";
    ERR_error_string_n(code, text, size);
    ERR_clear_error();
    return text;
}

// OpenSSL 3 keeps DES in its legacy provider. Loading "legacy" by hand stops the default
// provider from loading by itself, so both are loaded. Done once per process (a function
// static's initialisation is thread-safe); null when DES cannot be had.
const EVP_CIPHER* LoadBodyCipher()
{
    char error[256];
    if (!OSSL_PROVIDER_load(nullptr, "legacy") || !OSSL_PROVIDER_load(nullptr, "default")) {
        CCommonLog::Format(LogLevel::Error, "body cipher: cannot load the OpenSSL providers: %s",
                           TakeOpenSslError(error, sizeof error));
        return nullptr;
    }
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "DES-ECB", nullptr);
    if (!cipher) {
        CCommonLog::Format(LogLevel::Error, "body cipher: DES-ECB is not available: %s",
                           TakeOpenSslError(error, sizeof error));
    }
    return cipher;
}

const EVP_CIPHER* BodyCipher()
{
    static const EVP_CIPHER* const cipher = LoadBodyCipher();
    return cipher;
}

enum Direction { kDecipher = 0, kEncipher = 1 };

// Whether input that does not decipher (bad padding, a partial block) is logged. Bytes from a
// peer are refused quietly, so a peer cannot fill the log.
enum BadInput { kLogBadInput, kQuietBadInput };

const char* DirectionName(Direction direction) { return direction == kEncipher ? "encipher" : "decipher"; }

// Frees the chain however the run ends.
struct ChainHolder {
    BIO* head = nullptr;
    ~ChainHolder() { BIO_free_all(head); }
};

// Runs length bytes through the cipher filter chain (filter, then memory BIO): write them,
// flush (which pads, or checks and strips the padding), then hand the memory BIO's bytes
// to deliver(bytes, count). Returns the count, or kCipherFailed after logging why.
template <typename Deliver>
WORD RunCipher(Direction direction, const void* data, UINT length, Deliver deliver, BadInput badInput = kLogBadInput)
{
    const UINT resultBound = direction == kEncipher ? CDataEncode::CipherLength(length) : length;
    if (resultBound > CDataEncode::kMaxCipherLength) {
        CCommonLog::Format(LogLevel::Error, "body cipher: cannot %s %u bytes (the limit is %u)",
                           DirectionName(direction), length,
                           static_cast<UINT>(CDataEncode::kMaxCipherLength));
        return CDataEncode::kCipherFailed;
    }
    if (!data && length > 0) {
        CCommonLog::Format(LogLevel::Error, "body cipher: no data to %s", DirectionName(direction));
        return CDataEncode::kCipherFailed;
    }
    const EVP_CIPHER* cipher = BodyCipher();
    if (!cipher) {
        CCommonLog::Format(LogLevel::Error, "body cipher: DES is unavailable, cannot %s", DirectionName(direction));
        return CDataEncode::kCipherFailed;
    }

    BYTE key[CDataEncode::kKeyLength];
    CDataEncode::GetKey(key);
    ChainHolder chain;
    BIO* memory = BIO_new(BIO_s_mem());
    BIO* filter = BIO_new(BIO_f_cipher());
    bool ready = memory && filter;
    if (ready) {
        chain.head = BIO_push(filter, memory);
    } else {
        BIO_free(memory);
        BIO_free(filter);
    }
    ready = ready && BIO_set_cipher(filter, cipher, key, nullptr, direction) == 1;
    OPENSSL_cleanse(key, sizeof key);

    const int written = (ready && length > 0) ? BIO_write(filter, data, static_cast<int>(length)) : 0;
    // A failing final block (bad padding, a partial block) shows in the flush and the status.
    const bool done = ready && written == static_cast<int>(length) && BIO_flush(filter) > 0 &&
                      BIO_get_cipher_status(filter) == 1;
    char* bytes = nullptr;
    const long count = done ? BIO_get_mem_data(memory, &bytes) : -1;
    if (count < 0 || static_cast<unsigned long>(count) > CDataEncode::kMaxCipherLength ||
        !deliver(reinterpret_cast<const BYTE*>(bytes), static_cast<UINT>(count))) {
        if (ready && !done && badInput == kQuietBadInput) {
            ERR_clear_error();
            return CDataEncode::kCipherFailed;
        }
        char error[256];
        CCommonLog::Format(LogLevel::Error, "body cipher: cannot %s %u bytes: %s", DirectionName(direction), length,
                           TakeOpenSslError(error, sizeof error));
        return CDataEncode::kCipherFailed;
    }
    return static_cast<WORD>(count);
}

// The heap form: a block of exactly the result's length, at least one byte so that an empty
// result still has a non-null block.
WORD RunCipherToHeap(Direction direction, const void* data, BYTE** out, UINT length,
                     BadInput badInput = kLogBadInput)
{
    if (!out) {
        CCommonLog::Format(LogLevel::Error, "body cipher: no out pointer to %s into", DirectionName(direction));
        return CDataEncode::kCipherFailed;
    }
    *out = nullptr;
    return RunCipher(direction, data, length, [out](const BYTE* bytes, UINT count) {
        BYTE* block = static_cast<BYTE*>(std::malloc(count > 0 ? count : 1));
        if (!block) return false;
        if (count > 0) std::memcpy(block, bytes, count);
        *out = block;
        return true;
    }, badInput);
}

bool NeedsUrlEscape(unsigned char c)
{
    return c >= 0x80 || c == '\n' || c == ' ' || c == '%' || c == '+' || c == '/' || c == '=' || c == '~';
}

}  // namespace

CDataEncode::~CDataEncode() = default;

void CDataEncode::SetKey(const BYTE* key)
{
    KeySetting& setting = TheKey();
    CSingleLock hold(&setting.lock, TRUE);
    std::memcpy(setting.key, key ? key : kDefaultKey, kKeyLength);
}

void CDataEncode::GetKey(BYTE key[kKeyLength])
{
    KeySetting& setting = TheKey();
    CSingleLock hold(&setting.lock, TRUE);
    std::memcpy(key, setting.key, kKeyLength);
}

WORD CDataEncode::Encrypt(const void* source, BYTE* destination, UINT length)
{
    if (!destination) {
        CCommonLog::Write(LogLevel::Error, "body cipher: no destination to encipher into");
        return kCipherFailed;
    }
    return RunCipher(kEncipher, source, length, [destination](const BYTE* bytes, UINT count) {
        std::memcpy(destination, bytes, count);
        return true;
    });
}

WORD CDataEncode::EncryptBuffer(const void* data, BYTE** out, UINT length)
{
    return RunCipherToHeap(kEncipher, data, out, length);
}

WORD CDataEncode::DecryptBuffer(const void* data, BYTE** out, UINT length)
{
    return RunCipherToHeap(kDecipher, data, out, length);
}

WORD CDataEncode::DecryptReceived(const void* data, BYTE** out, UINT length)
{
    return RunCipherToHeap(kDecipher, data, out, length, kQuietBadInput);
}

WORD CDataEncode::Base64Encode(const void* source, UINT length, char* destination, UINT capacity)
{
    const CString text = CStringUtils::BinToBase64(static_cast<const BYTE*>(source), length);
    const UINT textLength = static_cast<UINT>(text.GetLength());
    // kBase64NoRoom is itself a length, so a text that long cannot be told from failure.
    if (textLength > capacity || textLength >= kBase64NoRoom || (textLength > 0 && !destination)) {
        return kBase64NoRoom;
    }
    if (textLength > 0) std::memcpy(destination, text.GetString(), textLength);
    return static_cast<WORD>(textLength);
}

UINT CDataEncode::UrlEscape(const char* source, char* destination, UINT capacity)
{
    if (!destination || capacity == 0) return 0;
    UINT written = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(source ? source : ""); *p; ++p) {
        const UINT need = NeedsUrlEscape(*p) ? 3 : 1;
        if (written + need + 1 > capacity) break;
        if (need == 3) {
            destination[written++] = '%';
            destination[written++] = common_internal::kUpperHexDigits[*p >> 4];
            destination[written++] = common_internal::kUpperHexDigits[*p & 0x0F];
        } else {
            destination[written++] = static_cast<char>(*p);
        }
    }
    destination[written] = 0;
    return written;
}

TicketTime CurrentTicketTime()
{
    const common_internal::LocalTimeParts now = common_internal::CurrentLocalTime();
    return {now.year, now.month, now.day, now.hour, now.minute, now.second};
}

CString BuildTicketText(const TicketTime& time, const TicketPlayer* player)
{
    CString when;
    when.Format("%4d-%.2d-%.2d %.2d:%.2d:%.2d", time.year, time.month, time.day, time.hour, time.minute,
                time.second);
    CString words;
    int userId = 0;
    if (player) {
        words.Format("%08x%08x", static_cast<unsigned>(player->tokenHigh), static_cast<unsigned>(player->tokenLow));
        userId = static_cast<int>(player->userId);
    }
    CString text;
    text.Format("%s|%s|%d", when.GetString(), words.GetString(), userId);
    return text;
}
