// The login request's coded password.
#include "PasswordCoding.h"

#include <string>
#include <vector>

#include "common/XOREncrypt.h"

namespace quill {

bool CodePassword(const CString& plain, CString& code)
{
    code.Empty();
    if (plain.IsEmpty()) return true;  // the codec's text for nothing is empty
    // A password holding a zero byte would be coded cut short.
    if (static_cast<int>(std::char_traits<char>::length(plain.GetString())) != plain.GetLength()) return false;
    char out[1024];
    const WORD digits = CXOREncrypt::EncryptData(plain.GetString(), out, sizeof out);
    if (digits == 0 || digits >= sizeof out) return false;
    code = CString(out, digits);
    return true;
}

bool DecodePassword(const CString& code, CString& plain)
{
    plain.Empty();
    if (code.IsEmpty()) return true;
    if (static_cast<int>(std::char_traits<char>::length(code.GetString())) != code.GetLength()) return false;
    std::vector<char> out(static_cast<size_t>(code.GetLength()) + 1);
    const WORD length = CXOREncrypt::CrevasseData(code.GetString(), out.data(), static_cast<WORD>(out.size() > 0xFFFF ? 0xFFFF : out.size()));
    // A well-formed code of a non-empty text always decodes to at least one byte.
    if (length == 0 || length >= out.size()) return false;
    plain = CString(out.data(), length);
    return true;
}

}  // namespace quill
