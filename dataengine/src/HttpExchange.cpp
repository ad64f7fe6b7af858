// The HTTP/1.1 server state of one connection.
#include "dataengine/HttpExchange.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "common/Buffer.h"
#include "common/Packet.h"
#include "dataengine/QuillarestEngine.h"
#include "platform/Exceptions.h"
#include "platform/Gbk.h"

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
      m_nHeaderCount(0),
      m_nContentLength(-1)
{
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void TrimBlanks(const char*& text, DWORD& length)
{
    while (length > 0 && IsBlank(*text)) ++text, --length;
    while (length > 0 && IsBlank(text[length - 1])) --length;
}

// Sets text to the bytes given, reusing its room.
void Assign(CString& text, const char* bytes, DWORD length)
{
    text.Empty();
    text.Append(bytes, static_cast<int>(length));
}

// Letters in lower case; double-byte characters are left whole.
void AssignLower(CString& text, const char* bytes, DWORD length)
{
    char* out = text.GetBufferSetLength(static_cast<int>(length));
    for (DWORD i = 0; i < length; ++i) {
        const char c = bytes[i];
        if (platform::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < length) {
            out[i] = c;
            out[i + 1] = bytes[i + 1];
            ++i;
            continue;
        }
        out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
}

bool EqualsLower(const CString& lower, const char* bytes, DWORD length)
{
    if (static_cast<DWORD>(lower.GetLength()) != length) return false;
    const char* text = lower.GetString();
    for (DWORD i = 0; i < length; ++i) {
        char c = bytes[i];
        if (platform::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < length) {
            if (text[i] != c || text[i + 1] != bytes[i + 1]) return false;
            ++i;
            continue;
        }
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (text[i] != c) return false;
    }
    return true;
}

}  // namespace

// Lines are read at an offset into the input and never copied: a run of empty lines costs
// one pass, not a move of everything behind each of them.
CHttpExchange::LineResult CHttpExchange::ReadLine(const BYTE* data, DWORD length, DWORD& offset, Line& line) const
{
    const DWORD left = length - offset;
    const DWORD scan = left < kMaxLine + 1 ? left : kMaxLine + 1;
    const BYTE* start = data + offset;
    const void* feed = scan ? std::memchr(start, '\n', scan) : nullptr;
    if (feed == nullptr) return left > kMaxLine ? lineTooLong : lineWait;
    const DWORD used = static_cast<DWORD>(static_cast<const BYTE*>(feed) - start);
    DWORD text = used;
    if (text > 0 && start[text - 1] == '\r') --text;
    line.text = reinterpret_cast<const char*>(start);
    line.length = text;
    offset += used + 1;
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
    m_nHeaderCount = 0;
    m_nContentLength = -1;
    m_dwHeaderBytes = 0;
    m_dwBodyLength = 0;
    m_nState = stateHeaders;
}

// Method, address and version are set anew by every request line: all three, separated by
// blanks, the version an HTTP one; anything else is a bad request.
bool CHttpExchange::ReadRequestLine(Line line)
{
    m_strMethod.Empty();
    m_strURI.Empty();
    m_strVersion.Empty();
    const char* parts[3];
    DWORD lengths[3];
    int count = 0;
    for (DWORD pos = 0; pos < line.length;) {
        const DWORD start = pos;
        while (pos < line.length && !IsBlank(line.text[pos])) ++pos;
        if (count == 3) return false;
        parts[count] = line.text + start;
        lengths[count++] = pos - start;
        while (pos < line.length && IsBlank(line.text[pos])) ++pos;
    }
    if (count != 3 || lengths[2] < 5 || std::memcmp(parts[2], "HTTP/", 5) != 0) return false;
    Assign(m_strMethod, parts[0], lengths[0]);
    Assign(m_strURI, parts[1], lengths[1]);
    Assign(m_strVersion, parts[2], lengths[2]);
    return true;
}

void CHttpExchange::ReadStatusLine(Line line)
{
    const CString text(line.text, static_cast<int>(line.length));
    int first = text.FindOneOf(kBlanks);
    if (first < 0) return;
    m_strVersion = text.Left(first);
    CString rest = text.Mid(first + 1);
    int second = rest.FindOneOf(kBlanks);
    if (second < 0) return;
    m_nStatusCode = std::atoi(rest.Left(second));
    m_strReason = rest.Mid(second + 1);
}

CHttpExchange::ParseResult CHttpExchange::ReadHeaderLine(Line line, DWORD rawLength)
{
    m_dwHeaderBytes += rawLength;
    if (m_dwHeaderBytes > kMaxHeaderBytes || m_nHeaderCount >= kMaxHeaders) return Refuse(431);
    const void* colon = std::memchr(line.text, ':', line.length);
    if (colon == nullptr) return parseWait;  // not a header: skipped
    const char* name = line.text;
    DWORD nameLength = static_cast<DWORD>(static_cast<const char*>(colon) - line.text);
    const char* value = name + nameLength + 1;
    DWORD valueLength = line.length - nameLength - 1;
    TrimBlanks(name, nameLength);
    TrimBlanks(value, valueLength);
    // A repeated name keeps its last value.
    int index = 0;
    while (index < m_nHeaderCount && !EqualsLower(m_Headers[static_cast<size_t>(index)].name, name, nameLength))
        ++index;
    if (index == m_nHeaderCount) {
        if (static_cast<size_t>(index) == m_Headers.size()) m_Headers.emplace_back();
        AssignLower(m_Headers[static_cast<size_t>(index)].name, name, nameLength);
        ++m_nHeaderCount;
        if (nameLength == 14 && EqualsLower(CString("content-length"), name, nameLength)) m_nContentLength = index;
    }
    Assign(m_Headers[static_cast<size_t>(index)].value, value, valueLength);
    return parseWait;
}

// Content-Length is decimal digits and nothing else (blanks around them were trimmed); a
// sign, another character, no digit at all (RFC 7230, 3.3.2) or a value past the body bound
// refuses the request.
bool CHttpExchange::TakeContentLength()
{
    m_dwBodyLength = 0;
    if (m_nContentLength < 0) return true;
    const CString& text = m_Headers[static_cast<size_t>(m_nContentLength)].value;
    const char* p = text.GetString();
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
    const ParseResult result = Parse(input->m_pData, input->m_dwLength, offset);
    if (offset > 0) input->Remove(offset);
    return result;
}

CHttpExchange::ParseResult CHttpExchange::Parse(const BYTE* data, DWORD length, DWORD& offset)
{
    for (;;) {
        Line line;
        switch (m_nState) {
        case stateNew:
        case stateIdle: {
            LineResult read = ReadLine(data, length, offset, line);
            if (read == lineWait) return parseWait;
            if (read == lineTooLong) return Refuse(414);
            TrimBlanks(line.text, line.length);
            // Empty lines before a request line are skipped (RFC 7230, 3.5): a client may
            // end a body with an extra CR LF.
            if (line.length == 0) continue;
            if (!ReadRequestLine(line)) return Refuse(400);
            StartMessage();
            continue;
        }
        case stateStatus: {
            LineResult read = ReadLine(data, length, offset, line);
            if (read == lineWait) return parseWait;
            if (read == lineTooLong) return Refuse(414);
            TrimBlanks(line.text, line.length);
            ReadStatusLine(line);
            StartMessage();
            continue;
        }
        case stateHeaders: {
            const DWORD before = offset;
            LineResult read = ReadLine(data, length, offset, line);
            if (read == lineWait) return parseWait;
            if (read == lineTooLong) return Refuse(431);
            while (line.length > 0 && IsBlank(*line.text)) ++line.text, --line.length;
            if (line.length == 0) {
                m_nState = stateBody;
                if (!TakeContentLength()) return parseRefused;
                continue;
            }
            if (ReadHeaderLine(line, offset - before) == parseRefused) return parseRefused;
            continue;
        }
        case stateBody:
            if (length - offset < m_dwBodyLength) return parseWait;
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
    const DWORD length = name != nullptr ? static_cast<DWORD>(std::strlen(name)) : 0;
    for (int i = 0; i < m_nHeaderCount; ++i) {
        const Header& header = m_Headers[static_cast<size_t>(i)];
        if (EqualsLower(header.name, name, length)) return header.value;
    }
    return CString();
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
