// The HTTP/1.1 server state of one connection.
#include "dataengine/HttpExchange.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "common/Buffer.h"
#include "common/Packet.h"
#include "dataengine/QuillarestEngine.h"
#include "platform/Exceptions.h"

namespace {

std::atomic<IHttpMessageFactory*> g_factory{nullptr};

// Blanks as the request grammar uses them: spaces and horizontal tabs.
const char kBlanks[] = " \t";

}  // namespace

void SetHttpMessageFactory(IHttpMessageFactory* factory) { g_factory.store(factory); }

IHttpMessageFactory* GetHttpMessageFactory()
{
    IHttpMessageFactory* factory = g_factory.load();
    return factory != nullptr ? factory : GetQuillarestEngine();
}

CPacket* MakeRequestPacket(IHttpMessageFactory* factory, const char* name, BYTE* body, DWORD length)
{
    if (factory == nullptr) return nullptr;
    CPacket* packet = nullptr;
    try {
        if (factory->CreatePacketJson(&packet, name != nullptr ? name : "", 0) && packet != nullptr) {
            if (packet->LoadPacket(body, length)) return packet;
            packet->Release();
            packet = nullptr;
        }
        // SOAP documents are read with a 16-bit length: a longer body is no SOAP request.
        if (length <= 0xFFFF && factory->ParseSoap(&packet, body, static_cast<WORD>(length)))
            return packet;
    } catch (...) {
        // A factory that throws makes no packet; the request simply gets no answer.
    }
    if (packet != nullptr) packet->Release();
    return nullptr;
}

BOOL EncodePacketBody(CPacket* packet, CBuffer* out)
{
    if (packet == nullptr || out == nullptr) return FALSE;
    try {
        return packet->EncodeBody(out) ? TRUE : FALSE;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return FALSE;
}

CHttpExchange::CHttpExchange()
    : m_strVersion("HTTP/1.1"),
      m_nStatusCode(0),
      m_nState(stateNew),
      m_nRefusal(0),
      m_dwBodyLength(0),
      m_dwHeaderBytes(0),
      m_nHeaderCount(0)
{
}

CHttpExchange::LineResult CHttpExchange::ReadLine(CBuffer* input, CString& line)
{
    const DWORD scan = input->m_dwLength < kMaxLine + 1 ? input->m_dwLength : kMaxLine + 1;
    const BYTE* data = input->m_pData;
    const void* feed = scan ? std::memchr(data, '\n', scan) : nullptr;
    if (feed == nullptr) return input->m_dwLength > kMaxLine ? lineTooLong : lineWait;
    DWORD length = static_cast<DWORD>(static_cast<const BYTE*>(feed) - data);
    DWORD text = length;
    if (text > 0 && data[text - 1] == '\r') --text;
    line = CString(reinterpret_cast<const char*>(data), static_cast<int>(text));
    input->Remove(length + 1);
    return lineRead;
}

CHttpExchange::ParseResult CHttpExchange::Refuse(int status)
{
    m_nState = stateRefused;
    m_nRefusal = status;
    return parseRefused;
}

void CHttpExchange::StartMessage()
{
    m_Headers.clear();
    m_dwHeaderBytes = 0;
    m_nHeaderCount = 0;
    m_dwBodyLength = 0;
    m_nState = stateHeaders;
}

void CHttpExchange::ReadRequestLine(const CString& line)
{
    int first = line.FindOneOf(kBlanks);
    if (first < 0) return;  // fields not found keep their values
    m_strMethod = line.Left(first);
    CString rest = line.Mid(first + 1);
    int second = rest.FindOneOf(kBlanks);
    if (second < 0) return;
    m_strURI = rest.Left(second);
    m_strVersion = rest.Mid(second + 1);
}

void CHttpExchange::ReadStatusLine(const CString& line)
{
    int first = line.FindOneOf(kBlanks);
    if (first < 0) return;
    m_strVersion = line.Left(first);
    CString rest = line.Mid(first + 1);
    int second = rest.FindOneOf(kBlanks);
    if (second < 0) return;
    m_nStatusCode = std::atoi(rest.Left(second));
    m_strReason = rest.Mid(second + 1);
}

CHttpExchange::ParseResult CHttpExchange::ReadHeaderLine(const CString& line, DWORD rawLength)
{
    m_dwHeaderBytes += rawLength;
    if (m_dwHeaderBytes > kMaxHeaderBytes || ++m_nHeaderCount > kMaxHeaders) return Refuse(431);
    int colon = line.Find(':');
    if (colon < 0) return parseWait;  // not a header: skipped
    CString name = line.Left(colon);
    CString value = line.Mid(colon + 1);
    name.Trim(kBlanks).MakeLower();
    value.Trim(kBlanks).MakeLower();
    m_Headers[name] = value;  // a repeated name keeps its last value
    return parseWait;
}

// Content-Length as decimal digits after optional blanks, read like atoi (text without digits
// is 0); a negative value or one past the body bound refuses the request.
bool CHttpExchange::TakeContentLength()
{
    auto found = m_Headers.find(CString("content-length"));
    m_dwBodyLength = 0;
    if (found == m_Headers.end()) return true;
    const char* p = found->second.GetString();
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '-') {
        Refuse(400);
        return false;
    }
    if (*p == '+') ++p;
    unsigned long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        if (value > kMaxBody) {
            Refuse(413);
            return false;
        }
    }
    m_dwBodyLength = static_cast<DWORD>(value);
    return true;
}

CHttpExchange::ParseResult CHttpExchange::Parse(CBuffer* input)
{
    for (;;) {
        CString line;
        switch (m_nState) {
        case stateNew:
        case stateIdle: {
            LineResult read = ReadLine(input, line);
            if (read == lineWait) return parseWait;
            if (read == lineTooLong) return Refuse(414);
            line.Trim(kBlanks);
            // Empty lines before a request line are skipped (RFC 7230, 3.5): a client may
            // end a body with an extra CR LF.
            if (line.IsEmpty()) continue;
            ReadRequestLine(line);
            StartMessage();
            continue;
        }
        case stateStatus: {
            LineResult read = ReadLine(input, line);
            if (read == lineWait) return parseWait;
            if (read == lineTooLong) return Refuse(414);
            line.Trim(kBlanks);
            ReadStatusLine(line);
            StartMessage();
            continue;
        }
        case stateHeaders: {
            const DWORD before = input->m_dwLength;
            LineResult read = ReadLine(input, line);
            if (read == lineWait) return parseWait;
            if (read == lineTooLong) return Refuse(431);
            line.TrimLeft(kBlanks);
            if (line.IsEmpty()) {
                m_nState = stateBody;
                if (!TakeContentLength()) return parseRefused;
                continue;
            }
            if (ReadHeaderLine(line, before - input->m_dwLength) == parseRefused) return parseRefused;
            continue;
        }
        case stateBody:
            if (input->m_dwLength < m_dwBodyLength) return parseWait;
            m_nState = stateComplete;
            continue;
        case stateComplete:
            m_nState = stateIdle;
            return parseMessage;
        default:
            return parseWait;
        }
    }
}

void CHttpExchange::ConsumeBody(CBuffer* input)
{
    if (m_dwBodyLength > 0) input->Remove(m_dwBodyLength);
}

void CHttpExchange::BuildRefusal(CBuffer* out) const
{
    const char* reason = "Bad Request";
    switch (m_nRefusal) {
    case 413: reason = "Payload Too Large"; break;
    case 414: reason = "URI Too Long"; break;
    case 431: reason = "Request Header Fields Too Large"; break;
    default: break;
    }
    CString text;
    text.Format("HTTP/1.1 %d %s\r\nConnection: close\r\nContent-Length: 0\r\n\r\n",
                m_nRefusal ? m_nRefusal : 400, reason);
    out->Add(text.GetString(), static_cast<DWORD>(text.GetLength()));
}

CString CHttpExchange::GetHeader(const char* name) const
{
    CString key(name);
    key.MakeLower();
    auto found = m_Headers.find(key);
    return found != m_Headers.end() ? found->second : CString();
}

void CHttpExchange::BeginResponse(int code, const char* reason)
{
    CSingleLock lock(&m_ResponseLock, TRUE);
    CString line;
    line.Format("%s %d %s\r\n", m_strVersion.GetString(), code, reason != nullptr ? reason : "");
    m_strStatusLine += line;
    m_strPendingHeaders.Empty();
}

void CHttpExchange::AddHeader(const char* name, const char* value)
{
    CSingleLock lock(&m_ResponseLock, TRUE);
    m_strPendingHeaders += name != nullptr ? name : "";
    m_strPendingHeaders += ": ";
    m_strPendingHeaders += value != nullptr ? value : "";
    m_strPendingHeaders += "\r\n";
}

void CHttpExchange::BuildMessage(const void* data, DWORD length, CBuffer* out)
{
    if (data == nullptr) length = 0;
    CSingleLock lock(&m_ResponseLock, TRUE);
    CString head = m_strStatusLine;
    head += m_strPendingHeaders;
    head.AppendFormat("Content-Length: %u\r\n\r\n", static_cast<unsigned>(length));
    out->Add(head.GetString(), static_cast<DWORD>(head.GetLength()));
    if (length > 0) out->Add(data, length);
    m_strStatusLine.Empty();
}
