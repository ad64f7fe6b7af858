// The banker family's base: the two body forms and the enciphered one.
#include "dataengine/BankerPacket.h"

#include <cstdlib>
#include <string>

#include "common/Buffer.h"
#include "common/DataEncode.h"
#include "dataengine/JsonBody.h"
#include "platform/Exceptions.h"

WORD EncryptBuffer(const char* data, char** out, WORD length)
{
    BYTE* block = nullptr;
    const WORD count = CDataEncode::EncryptBuffer(data, &block, length);
    *out = reinterpret_cast<char*>(block);
    return block != nullptr ? count : 0;
}

WORD DecryptBuffer(const char* data, char** out, WORD length)
{
    BYTE* block = nullptr;
    const WORD count = CDataEncode::DecryptBuffer(data, &block, length);
    *out = reinterpret_cast<char*>(block);
    return block != nullptr ? count : 0;
}

CBankerPacket::CBankerPacket(const char* name, DWORD bodyForm) : CPacketRaw(name), m_nBodyForm(bodyForm) {}

CBankerPacket::~CBankerPacket() = default;

BOOL CBankerPacket::LoadPacket(BYTE* data, DWORD length)
{
    if (CPacketRaw::LoadPacket(data, length)) {
        m_nBodyForm = kSoapBody;
        return TRUE;
    }
    m_nBodyForm = kJsonBody;
    try {
        Json::Value root;
        if (!ParseJsonBody(data, length, root)) return FALSE;
        return FromJson(root) ? TRUE : FALSE;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return FALSE;
}

BOOL CBankerPacket::EncodeBody(CBuffer* out)
{
    if (m_nBodyForm == kSoapBody) return CPacketRaw::EncodeBody(out);
    if (out == nullptr) return FALSE;
    try {
        Json::Value value;
        if (!ToJson(value)) return FALSE;
        return WriteJson(value, out);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return FALSE;
}

BOOL CBankerPacket::FromJson(Json::Value value)
{
    CJsonFieldReader reader(value);
    DescribeJson(reader);
    return reader.Failed() ? FALSE : TRUE;
}

int CBankerPacket::WriteBody(const char* text, int length, CBuffer* out)
{
    out->Add(text, static_cast<DWORD>(length));
    return length;
}

BOOL CBankerPacket::WriteJson(Json::Value& value, CBuffer* out)
{
    std::string text;
    WriteJsonText(value, text);
    // Every text holds at least "null" and its line feed: nothing written is a failure.
    return WriteBody(text.data(), static_cast<int>(text.size()), out) > 0 ? TRUE : FALSE;
}

BOOL CBankerPacket::ToJson(Json::Value& value)
{
    CJsonFieldWriter writer(value);
    DescribeJson(writer);
    return writer.Failed() ? FALSE : TRUE;
}

void CBankerPacket::DescribeJson(CFieldVisitor&) {}

CBankerEncrypt::~CBankerEncrypt() = default;

WORD CBankerEncrypt::DecryptBody(const char* data, int length, char** out)
{
    *out = nullptr;
    if (length < 0 || length > 0xFFFF) return 0;  // the cipher's counts are 16-bit
    // DecryptBuffer for a body a peer sent: one that does not decipher is refused without a
    // log line, so a peer cannot fill the log.
    BYTE* block = nullptr;
    const WORD count = CDataEncode::DecryptReceived(data, &block, static_cast<WORD>(length));
    *out = reinterpret_cast<char*>(block);
    return block != nullptr ? count : 0;
}

WORD CBankerEncrypt::EncryptBody(const char* data, int length, CBuffer* out)
{
    // A text whose length or cipher would not fit 16 bits is refused rather than wrapped.
    if (length < 0 || length > 0xFFFF) return 0;
    char* block = nullptr;
    const WORD count = EncryptBuffer(data, &block, static_cast<WORD>(length));
    if (block == nullptr) return 0;
    try {
        out->Add(block, count);
    } catch (...) {
        std::free(block);
        throw;
    }
    std::free(block);
    return count;
}
