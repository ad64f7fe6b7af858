// The integrity check of a downloaded cabinet: its SHA-256 against the one the update check
// named. Platform-free (OpenSSL's digest).
//   FileSha256, IsSha256Text, SameSha256
#pragma once

#include <string>

// The SHA-256 of a file's bytes as 64 lower-case hexadecimal digits; empty when the file
// cannot be read.
std::string FileSha256(const std::string& path);

// 64 hexadecimal digits (either case), nothing else.
bool IsSha256Text(const std::string& text);

// Both are SHA-256 texts of the same digest (case does not matter).
bool SameSha256(const std::string& expected, const std::string& actual);
