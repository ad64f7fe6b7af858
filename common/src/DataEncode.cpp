#include "common/DataEncode.h"

#include <cstdlib>
#include <cstring>
#include <vector>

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

// Keyed cipher contexts kept between calls: setting a context up (and the key schedule) costs
// more than a short run through it. A run takes a context of its direction, keyed with the key
// setting of the moment (keyed again when the setting changed), and gives it back, so each is
// used by one thread at a time. A few are kept per direction; more threads at once make more
// and free the extra ones. Never destroyed: OpenSSL may be gone before the statics of this
// library at process exit.
class CContextPool {
public:
    struct Keyed {
        EVP_CIPHER_CTX* ctx;
        BYTE key[CDataEncode::kKeyLength];
    };

    // A context for direction keyed with key and ready for a new run; ctx null when none can
    // be had.
    Keyed Take(const EVP_CIPHER* cipher, Direction direction, const BYTE* key)
    {
        Keyed keyed{nullptr, {}};
        {
            CSingleLock hold(&m_lock, TRUE);
            std::vector<Keyed>& idle = m_idle[direction];
            if (!idle.empty()) {
                keyed = idle.back();
                idle.pop_back();
            }
        }
        if (keyed.ctx && std::memcmp(keyed.key, key, sizeof keyed.key) == 0) {
            // Same cipher, key and direction: only the run's state starts afresh.
            if (EVP_CipherInit_ex(keyed.ctx, nullptr, nullptr, nullptr, nullptr, direction) == 1) return keyed;
        } else if (!keyed.ctx) {
            keyed.ctx = EVP_CIPHER_CTX_new();
        }
        if (keyed.ctx && EVP_CipherInit_ex(keyed.ctx, cipher, nullptr, key, nullptr, direction) == 1) {
            std::memcpy(keyed.key, key, sizeof keyed.key);
            return keyed;
        }
        EVP_CIPHER_CTX_free(keyed.ctx);
        return Keyed{nullptr, {}};
    }

    void Give(Direction direction, Keyed keyed)
    {
        {
            CSingleLock hold(&m_lock, TRUE);
            std::vector<Keyed>& idle = m_idle[direction];
            if (idle.size() < kKept) {
                idle.push_back(keyed);
                return;
            }
        }
        EVP_CIPHER_CTX_free(keyed.ctx);
    }

private:
    static constexpr size_t kKept = 8;
    CCriticalSection m_lock;
    std::vector<Keyed> m_idle[2];
};

CContextPool& Contexts()
{
    static CContextPool* const pool = new CContextPool;
    return *pool;
}

// Runs length bytes through a keyed DES context (update, then final, which pads, or checks
// and strips the padding, exactly as OpenSSL's cipher filter does), then hands the result to
// deliver(bytes, count). Returns the count, or kCipherFailed after logging why.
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
    CContextPool::Keyed keyed = Contexts().Take(cipher, direction, key);
    OPENSSL_cleanse(key, sizeof key);
    const bool ready = keyed.ctx != nullptr;

    // Room for the result and the block an update may hold back; small runs stay on the stack.
    constexpr UINT kStackRoom = 2048;
    BYTE stackRoom[kStackRoom];
    std::vector<BYTE> heapRoom;
    const UINT room = length + CDataEncode::kBlockSize;
    BYTE* out = stackRoom;
    if (room > kStackRoom) {
        heapRoom.resize(room);
        out = heapRoom.data();
    }
    int first = 0;
    int last = 0;
    const bool done = ready &&
                      (length == 0 || EVP_CipherUpdate(keyed.ctx, out, &first, static_cast<const BYTE*>(data),
                                                       static_cast<int>(length)) == 1) &&
                      EVP_CipherFinal_ex(keyed.ctx, out + first, &last) == 1;
    if (ready) Contexts().Give(direction, keyed);
    const long count = done ? static_cast<long>(first) + last : -1;
    if (count < 0 || static_cast<unsigned long>(count) > CDataEncode::kMaxCipherLength ||
        !deliver(out, static_cast<UINT>(count))) {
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
