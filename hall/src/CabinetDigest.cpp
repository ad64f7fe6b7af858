/*
 * Computes a file's SHA-256 as lowercase hex and compares such texts. FileSha256 feeds the file to
 * OpenSSL in blocks of 64 KB and returns an empty string on failure, which SameSha256 refuses to
 * match with anything.
 */
#include "CabinetDigest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>

std::string FileSha256(const std::string& path)
{
    // No clean-up at the process's exit: the hall's library may be unloaded before it, and a
    // handler left in the process's list would then run where the library was.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::string();
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return std::string();
    char buffer[64 * 1024];
    // The last short read ends the loop, but gcount still reports its bytes, so they are hashed
    // first.
    while (file) {
        file.read(buffer, sizeof buffer);
        const std::streamsize read = file.gcount();
        if (read > 0 && EVP_DigestUpdate(context.get(), buffer, static_cast<size_t>(read)) != 1) return std::string();
    }
    // The fail bit is normal at the end of a file; only the bad bit tells of a read error.
    if (file.bad()) return std::string();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &size) != 1) return std::string();
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        char pair[3];
        // The zero padding keeps two digits per byte: 10 gives "0a", and 32 bytes give 64
        // characters.
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        text += pair;
    }
    return text;
}

bool IsSha256Text(const std::string& text)
{
    if (text.size() != 64) return false;
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool SameSha256(const std::string& expected, const std::string& actual)
{
    // Without this check two empty texts would compare as equal.
    if (!IsSha256Text(expected) || !IsSha256Text(actual)) return false;
    for (size_t i = 0; i < expected.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(expected[i])) != std::tolower(static_cast<unsigned char>(actual[i])))
            return false;
    return true;
}
