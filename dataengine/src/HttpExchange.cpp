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

// Lines are read at an offset into the input and removed in one step when Parse returns: a
// run of empty lines costs one pass, not a move of everything behind each of them.
CHttpExchange::LineResult CHttpExchange::ReadLine(CBuffer* input, DWORD& offset, CString& line)
{
    const DWORD left = input->m_dwLength - offset;
    const DWORD scan = left < kMaxLine + 1 ? left : kMaxLine + 1;
    const BYTE* data = input->m_pData + offset;
    const void* feed = scan ? std::memchr(data, '\n', scan) : nullptr;
    if (feed == nullptr) return left > kMaxLine ? lineTooLong : lineWait;
    DWORD length = static_cast<DWORD>(static_cast<const BYTE*>(feed) - data);
    DWORD text = length;
    if (text > 0 && data[text - 1] == '\r') --text;
    line = CString(reinterpret_cast<const char*>(data), static_cast<int>(text));
    offset += length + 1;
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

// Method, address and version are set anew by every request line: all three, separated by
// blanks, the version an HTTP one; anything else is a bad request.
bool CHttpExchange::ReadRequestLine(const CString& line)
{
    m_strMethod.Empty();
    m_strURI.Empty();
    m_strVersion.Empty();
    CString parts[3];
    int count = 0;
    for (int pos = 0; pos < line.GetLength();) {
        const int start = pos;
        while (pos < line.GetLength() && line[pos] != ' ' && line[pos] != '\t') ++pos;
        if (count == 3) return false;
        parts[count++] = line.Mid(start, pos - start);
        while (pos < line.GetLength() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    }
    if (count != 3 || parts[2].Left(5).Compare("HTTP/") != 0) return false;
    m_strMethod = parts[0];
    m_strURI = parts[1];
    m_strVersion = parts[2];
    return true;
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
    value.Trim(kBlanks);  // values keep their case: an action name or a token is the sender's
    m_Headers[name] = value;  // a repeated name keeps its last value
    return parseWait;
}

// Content-Length is decimal digits and nothing else (blanks around them were trimmed); a
// sign, another character, no digit at all (RFC 7230, 3.3.2) or a value past the body bound
// refuses the request.
bool CHttpExchange::TakeContentLength()
{
    auto found = m_Headers.find(CString("content-length"));
    m_dwBodyLength = 0;
    if (found == m_Headers.end()) return true;
    const char* p = found->second.GetString();
    if (*p == '\0') {
        Refuse(400);
        return false;
    }
    unsigned long long value = 0;
    for (; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            Refuse(400);
            return false;
        }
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
    DWORD offset = 0;
    const ParseResult result = ParseAt(input, offset);
    if (offset > 0) input->Remove(offset);
    return result;
}

CHttpExchange::ParseResult CHttpExchange::ParseAt(CBuffer* input, DWORD& offset)
{
    for (;;) {
        CString line;
        switch (m_nState) {
        case stateNew:
        case stateIdle: {
            LineResult read = ReadLine(input, offset, line);
            if (read == lineWait) return parseWait;
            if (read == lineTooLong) return Refuse(414);
            line.Trim(kBlanks);
            // Empty lines before a request line are skipped (RFC 7230, 3.5): a client may
            // end a body with an extra CR LF.
            if (line.IsEmpty()) continue;
            if (!ReadRequestLine(line)) return Refuse(400);
            StartMessage();
            continue;
        }
        case stateStatus: {
            LineResult read = ReadLine(input, offset, line);
            if (read == lineWait) return parseWait;
            if (read == lineTooLong) return Refuse(414);
            line.Trim(kBlanks);
            ReadStatusLine(line);
            StartMessage();
            continue;
        }
        case stateHeaders: {
            const DWORD before = offset;
            LineResult read = ReadLine(input, offset, line);
            if (read == lineWait) return parseWait;
            if (read == lineTooLong) return Refuse(431);
            line.TrimLeft(kBlanks);
            if (line.IsEmpty()) {
                m_nState = stateBody;
                if (!TakeContentLength()) return parseRefused;
                continue;
            }
            if (ReadHeaderLine(line, offset - before) == parseRefused) return parseRefused;
            continue;
        }
        case stateBody:
            if (input->m_dwLength - offset < m_dwBodyLength) return parseWait;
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

namespace {

// A line break inside a reason, a header name or a value would let its text start lines of
// its own in the response.
bool BreaksLines(const char* text) { return text != nullptr && std::strpbrk(text, "\r\n") != nullptr; }

}  // namespace

void CHttpExchange::BeginResponse(int code, const char* reason)
{
    CSingleLock lock(&m_ResponseLock, TRUE);
    if (BreaksLines(reason)) reason = "";  // the status line goes out without the reason
    CString line;
    line.Format("%s %d %s\r\n", m_strVersion.GetString(), code, reason != nullptr ? reason : "");
    m_strStatusLine = line;  // one status line per response: a second call replaces the first
    m_strPendingHeaders.Empty();
}

void CHttpExchange::AddHeader(const char* name, const char* value)
{
    if (BreaksLines(name) || BreaksLines(value)) return;  // refused: the header is not added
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
