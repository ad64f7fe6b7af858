/*
 * Computes MD5 digests piece by piece, and renders the digest of a C string as lowercase hex.
 * MD5Update collects input in a 64-byte buffer and hands full blocks to MD5Transform, which folds
 * them into four 32-bit state words. MD5Final pads the message, appends its bit length, writes the
 * state out as 16 bytes and leaves the object ready for a new message. State, count and buffer
 * live in the object without a lock, so an object can serve one message at a time.
 */
#include "common/MD5.h"

#include <cstring>

#include "HexDigits.h"

namespace {

// Per-round shift amounts (RFC 1321, section 3.4).
constexpr int S11 = 7, S12 = 12, S13 = 17, S14 = 22;
constexpr int S21 = 5, S22 = 9, S23 = 14, S24 = 20;
constexpr int S31 = 4, S32 = 11, S33 = 16, S34 = 23;
constexpr int S41 = 6, S42 = 10, S43 = 15, S44 = 21;

inline DWORD F(DWORD x, DWORD y, DWORD z) { return (x & y) | (~x & z); }
inline DWORD G(DWORD x, DWORD y, DWORD z) { return (x & z) | (y & ~z); }
inline DWORD H(DWORD x, DWORD y, DWORD z) { return x ^ y ^ z; }
inline DWORD I(DWORD x, DWORD y, DWORD z) { return y ^ (x | ~z); }

// x must already fit in 32 bits, or higher bits would be shifted down into the result; n must lie
// between 1 and 31.
inline DWORD RotateLeft(DWORD x, int n) { return ((x << n) | (x >> (32 - n))) & 0xFFFFFFFFu; }

typedef DWORD (*RoundFunction)(DWORD, DWORD, DWORD);

// Only a changes. Callers rotate the argument order from step to step, so the word just computed
// arrives as b in the next one.
template <RoundFunction f>
inline void Step(DWORD& a, DWORD b, DWORD c, DWORD d, DWORD x, int s, DWORD ac)
{
    a = (a + f(b, c, d) + x + ac) & 0xFFFFFFFFu;
    a = (RotateLeft(a, s) + b) & 0xFFFFFFFFu;
}

}  // namespace

CMD5::CMD5() { MD5Init(); }

// The buffer needs no clearing: a zero count puts the next byte at index 0, so stale bytes are
// overwritten before they can be hashed.
void CMD5::MD5Init()
{
    count[0] = count[1] = 0;
    state[0] = 0x67452301;
    state[1] = 0xefcdab89;
    state[2] = 0x98badcfe;
    state[3] = 0x10325476;
    MD5_memset(padding, 0, sizeof padding);
    // One set bit followed by zeros; MD5Final takes between 1 and 64 bytes from here.
    padding[0] = 0x80;
}

// A message may be split over calls at arbitrary points without changing the digest.
void CMD5::MD5Update(const BYTE* data, UINT length)
{
    if (!data || length == 0) return;
    // Bytes already waiting in the buffer, read before the count moves on: a count of 80 bits
    // gives index 10.
    UINT index = (count[0] >> 3) & 0x3F;
    // The bit count is a 64-bit number kept in two 32-bit words.
    const DWORD bitsLow = static_cast<DWORD>(length) << 3;
    count[0] = (count[0] + bitsLow) & 0xFFFFFFFFu;
    // A sum smaller than what was added has wrapped, so carry one into the high word.
    if (count[0] < bitsLow) ++count[1];
    // The top three bits of length fell out of the shift above; 0x20000000 bytes add 0 to the low
    // word and 1 here.
    count[1] = (count[1] + (static_cast<DWORD>(length) >> 29)) & 0xFFFFFFFFu;

    const UINT partLength = 64 - index;
    UINT i = 0;
    // With index 10 and length 150, 54 bytes complete the buffered block, the loop transforms
    // bytes 54 to 117 straight from data, and the last 32 bytes are buffered.
    if (length >= partLength) {
        MD5_memcpy(&buffer[index], data, partLength);
        MD5Transform(state, buffer);
        for (i = partLength; i + 63 < length; i += 64) MD5Transform(state, &data[i]);
        index = 0;
    }
    // If no block was completed, i is still 0 and index unchanged, so the data is appended behind
    // the waiting bytes.
    MD5_memcpy(&buffer[index], &data[i], length - i);
}

void CMD5::MD5Final(BYTE digest[16])
{
    BYTE bits[8];
    // Taken before padding, because MD5Update counts the padding bytes too.
    Encode(bits, count, 8);
    // Pad to 56 bytes modulo 64, then append the length before padding.
    const UINT index = (count[0] >> 3) & 0x3F;
    // Index 55 needs 1 byte; index 56 leaves no room for the length, so 64 bytes run into another
    // block. The 8 length bytes then end exactly on a block boundary, which makes MD5Update
    // transform the last block.
    const UINT padLength = (index < 56) ? (56 - index) : (120 - index);
    MD5Update(padding, padLength);
    MD5Update(bits, 8);
    Encode(digest, state, 16);

    // Nothing of the message stays behind in the object.
    MD5_memset(reinterpret_cast<BYTE*>(state), 0, sizeof state);
    MD5_memset(reinterpret_cast<BYTE*>(count), 0, sizeof count);
    MD5_memset(buffer, 0, sizeof buffer);
    MD5Init();
}

// Four rounds of 16 steps over one 64-byte block. Step order, shifts and constants are fixed by
// the algorithm; changing one yields digests that no longer match other MD5 implementations.
void CMD5::MD5Transform(DWORD st[4], const BYTE block[64])
{
    DWORD a = st[0], b = st[1], c = st[2], d = st[3];
    DWORD x[16];
    Decode(x, block, 64);

    Step<F>(a, b, c, d, x[0], S11, 0xd76aa478);
    Step<F>(d, a, b, c, x[1], S12, 0xe8c7b756);
    Step<F>(c, d, a, b, x[2], S13, 0x242070db);
    Step<F>(b, c, d, a, x[3], S14, 0xc1bdceee);
    Step<F>(a, b, c, d, x[4], S11, 0xf57c0faf);
    Step<F>(d, a, b, c, x[5], S12, 0x4787c62a);
    Step<F>(c, d, a, b, x[6], S13, 0xa8304613);
    Step<F>(b, c, d, a, x[7], S14, 0xfd469501);
    Step<F>(a, b, c, d, x[8], S11, 0x698098d8);
    Step<F>(d, a, b, c, x[9], S12, 0x8b44f7af);
    Step<F>(c, d, a, b, x[10], S13, 0xffff5bb1);
    Step<F>(b, c, d, a, x[11], S14, 0x895cd7be);
    Step<F>(a, b, c, d, x[12], S11, 0x6b901122);
    Step<F>(d, a, b, c, x[13], S12, 0xfd987193);
    Step<F>(c, d, a, b, x[14], S13, 0xa679438e);
    Step<F>(b, c, d, a, x[15], S14, 0x49b40821);

    // From here the word index starts at 1 and advances by 5 modulo 16.
    Step<G>(a, b, c, d, x[1], S21, 0xf61e2562);
    Step<G>(d, a, b, c, x[6], S22, 0xc040b340);
    Step<G>(c, d, a, b, x[11], S23, 0x265e5a51);
    Step<G>(b, c, d, a, x[0], S24, 0xe9b6c7aa);
    Step<G>(a, b, c, d, x[5], S21, 0xd62f105d);
    Step<G>(d, a, b, c, x[10], S22, 0x02441453);
    Step<G>(c, d, a, b, x[15], S23, 0xd8a1e681);
    Step<G>(b, c, d, a, x[4], S24, 0xe7d3fbc8);
    Step<G>(a, b, c, d, x[9], S21, 0x21e1cde6);
    Step<G>(d, a, b, c, x[14], S22, 0xc33707d6);
    Step<G>(c, d, a, b, x[3], S23, 0xf4d50d87);
    Step<G>(b, c, d, a, x[8], S24, 0x455a14ed);
    Step<G>(a, b, c, d, x[13], S21, 0xa9e3e905);
    Step<G>(d, a, b, c, x[2], S22, 0xfcefa3f8);
    Step<G>(c, d, a, b, x[7], S23, 0x676f02d9);
    Step<G>(b, c, d, a, x[12], S24, 0x8d2a4c8a);

    // Starts at 5 and advances by 3 modulo 16.
    Step<H>(a, b, c, d, x[5], S31, 0xfffa3942);
    Step<H>(d, a, b, c, x[8], S32, 0x8771f681);
    Step<H>(c, d, a, b, x[11], S33, 0x6d9d6122);
    Step<H>(b, c, d, a, x[14], S34, 0xfde5380c);
    Step<H>(a, b, c, d, x[1], S31, 0xa4beea44);
    Step<H>(d, a, b, c, x[4], S32, 0x4bdecfa9);
    Step<H>(c, d, a, b, x[7], S33, 0xf6bb4b60);
    Step<H>(b, c, d, a, x[10], S34, 0xbebfbc70);
    Step<H>(a, b, c, d, x[13], S31, 0x289b7ec6);
    Step<H>(d, a, b, c, x[0], S32, 0xeaa127fa);
    Step<H>(c, d, a, b, x[3], S33, 0xd4ef3085);
    Step<H>(b, c, d, a, x[6], S34, 0x04881d05);
    Step<H>(a, b, c, d, x[9], S31, 0xd9d4d039);
    Step<H>(d, a, b, c, x[12], S32, 0xe6db99e5);
    Step<H>(c, d, a, b, x[15], S33, 0x1fa27cf8);
    Step<H>(b, c, d, a, x[2], S34, 0xc4ac5665);

    // Starts at 0 and advances by 7 modulo 16.
    Step<I>(a, b, c, d, x[0], S41, 0xf4292244);
    Step<I>(d, a, b, c, x[7], S42, 0x432aff97);
    Step<I>(c, d, a, b, x[14], S43, 0xab9423a7);
    Step<I>(b, c, d, a, x[5], S44, 0xfc93a039);
    Step<I>(a, b, c, d, x[12], S41, 0x655b59c3);
    Step<I>(d, a, b, c, x[3], S42, 0x8f0ccc92);
    Step<I>(c, d, a, b, x[10], S43, 0xffeff47d);
    Step<I>(b, c, d, a, x[1], S44, 0x85845dd1);
    Step<I>(a, b, c, d, x[8], S41, 0x6fa87e4f);
    Step<I>(d, a, b, c, x[15], S42, 0xfe2ce6e0);
    Step<I>(c, d, a, b, x[6], S43, 0xa3014314);
    Step<I>(b, c, d, a, x[13], S44, 0x4e0811a1);
    Step<I>(a, b, c, d, x[4], S41, 0xf7537e82);
    Step<I>(d, a, b, c, x[11], S42, 0xbd3af235);
    Step<I>(c, d, a, b, x[2], S43, 0x2ad7d2bb);
    Step<I>(b, c, d, a, x[9], S44, 0xeb86d391);

    // Adding to the incoming state, rather than replacing it, chains this block to those before
    // it.
    st[0] = (st[0] + a) & 0xFFFFFFFFu;
    st[1] = (st[1] + b) & 0xFFFFFFFFu;
    st[2] = (st[2] + c) & 0xFFFFFFFFu;
    st[3] = (st[3] + d) & 0xFFFFFFFFu;
    // The decoded words are message bytes; do not leave them on the stack.
    MD5_memset(reinterpret_cast<BYTE*>(x), 0, sizeof x);
}

// Writes the low byte first whatever the host's byte order: 0x67452301 becomes 01 23 45 67. The
// length is in bytes and must be a multiple of 4.
void CMD5::Encode(BYTE* output, const DWORD* input, UINT length)
{
    for (UINT i = 0, j = 0; j < length; ++i, j += 4) {
        output[j] = static_cast<BYTE>(input[i] & 0xFF);
        output[j + 1] = static_cast<BYTE>((input[i] >> 8) & 0xFF);
        output[j + 2] = static_cast<BYTE>((input[i] >> 16) & 0xFF);
        output[j + 3] = static_cast<BYTE>((input[i] >> 24) & 0xFF);
    }
}

void CMD5::Decode(DWORD* output, const BYTE* input, UINT length)
{
    for (UINT i = 0, j = 0; j < length; ++i, j += 4) {
        // Each byte is widened to DWORD before shifting; as an int, a byte of 0x80 or more would
        // reach the sign bit at shift 24.
        output[i] = static_cast<DWORD>(input[j]) | (static_cast<DWORD>(input[j + 1]) << 8) |
                    (static_cast<DWORD>(input[j + 2]) << 16) | (static_cast<DWORD>(input[j + 3]) << 24);
    }
}

void CMD5::MD5_memcpy(BYTE* output, const BYTE* input, UINT length)
{
    if (length) std::memcpy(output, input, length);
}

void CMD5::MD5_memset(BYTE* output, int value, UINT length)
{
    // Through a volatile pointer, so wiping a context before it goes is not optimised away.
    volatile BYTE* p = output;
    for (UINT i = 0; i < length; ++i) p[i] = static_cast<BYTE>(value);
}

// out needs room for 33 characters. A null text gives the same digest as an empty one.
void CMD5Encrypt::EncryptData(const char* text, char* out)
{
    if (!out) return;
    CMD5 md5;
    if (text) md5.MD5Update(reinterpret_cast<const BYTE*>(text), static_cast<UINT>(std::strlen(text)));
    BYTE digest[16];
    md5.MD5Final(digest);
    for (int i = 0; i < 16; ++i) {
        // High digit first: byte 0x3F becomes "3f".
        out[2 * i] = common_internal::kLowerHexDigits[digest[i] >> 4];
        out[2 * i + 1] = common_internal::kLowerHexDigits[digest[i] & 0x0F];
    }
    out[32] = 0;
}
