// The HTTP/1.1 server state: request parsing with its bounds, the request view, response
// framing, and how a request body becomes a packet.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/Buffer.h"
#include "dataengine/HttpExchange.h"
#include "dataengine/PacketRaw.h"

namespace {

// Drives the HTTP state object and its packet dispatch without a socket. Tests append bytes to a
// buffer with Feed and call Parse, which answers wait, message or refused; it takes the request
// head out of the buffer but leaves the body there, so ConsumeBody must run before the next Parse.
// A refusal is final for the object. The later tests build responses, where BeginResponse comes
// before the headers and BuildMessage last, and use a fake factory to record how MakeRequestPacket
// tries JSON and then SOAP.
void Feed(CBuffer& input, const std::string& bytes) { input.Add(bytes.data(), static_cast<DWORD>(bytes.size())); }

std::string Text(const CBuffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.m_pData), buffer.m_dwLength);
}

TEST(HttpParse, GetRequest)
{
    CHttpExchange http;
    // A new object already reports HTTP/1.1, before any request line has been read.
    EXPECT_EQ(CHttpExchange::stateNew, http.GetState());
    EXPECT_EQ(CString("HTTP/1.1"), http.GetVersion());
    CBuffer input;
    // The X-Thing value has two blanks before it and one after; both sides are trimmed and the
    // blank inside stays.
    Feed(input, "GET / HTTP/1.1\r\nHost: a\r\nX-Thing:  Mixed Case \r\nnot a header\r\nAccept: */*\r\n\r\n");
    ASSERT_EQ(CHttpExchange::parseMessage, http.Parse(&input));
    EXPECT_EQ(CString("GET"), http.GetMethod());
    EXPECT_EQ(CString("/"), http.GetURI());
    EXPECT_EQ(CString("HTTP/1.1"), http.GetVersion());
    EXPECT_EQ(CString("Mixed Case"), http.GetHeader("x-thing")) << "names lower-cased, values as sent";
    EXPECT_EQ(CString("Mixed Case"), http.GetHeader("X-THING"));
    EXPECT_EQ(CString("*/*"), http.GetHeader("Accept")) << "a line without a colon is skipped";
    // Host, X-Thing and Accept; the line without a colon is not counted.
    EXPECT_EQ(3, http.GetHeaderCount());
    EXPECT_TRUE(http.GetHeader("missing").IsEmpty());
    EXPECT_EQ(0u, http.GetBodyLength());
    // With no Content-Length the body is empty, so the whole request has left the buffer.
    EXPECT_EQ(0u, input.m_dwLength);
    EXPECT_EQ(CHttpExchange::stateIdle, http.GetState());
}

TEST(HttpParse, BodyArrivingInSegments)
{
    CHttpExchange http;
    CBuffer input;
    const std::string request = "POST /x.ashx HTTP/1.0\r\ncontent-length: 10\r\n\r\n0123456789";
    // Every split point: nothing completes before the last body byte.
    for (size_t cut = 0; cut < request.size(); ++cut) {
        CHttpExchange fresh;
        CBuffer part;
        Feed(part, request.substr(0, cut));
        EXPECT_EQ(CHttpExchange::parseWait, fresh.Parse(&part)) << cut;
        Feed(part, request.substr(cut));
        ASSERT_EQ(CHttpExchange::parseMessage, fresh.Parse(&part)) << cut;
        // The head is gone and the body is still in the buffer, whichever side of the cut each
        // part arrived on.
        EXPECT_EQ("0123456789", Text(part));
    }
    // Three segments as a peer would send them.
    Feed(input, "POST /x.ashx HTTP/1.0\r\nContent-Length: 10\r\n");
    EXPECT_EQ(CHttpExchange::parseWait, http.Parse(&input));
    Feed(input, "\r\n01234");
    EXPECT_EQ(CHttpExchange::parseWait, http.Parse(&input));
    Feed(input, "56789");
    ASSERT_EQ(CHttpExchange::parseMessage, http.Parse(&input));
    EXPECT_EQ(10u, http.GetBodyLength());
    EXPECT_EQ(CString("HTTP/1.0"), http.GetVersion());
    EXPECT_EQ(CString("10"), http.GetHeader("Content-Length"));
    // Removes the 10 body bytes; Parse itself leaves them for the caller.
    http.ConsumeBody(&input);
    EXPECT_EQ(0u, input.m_dwLength);
}

TEST(HttpParse, BackToBackRequests)
{
    CHttpExchange http;
    CBuffer input;
    // The first body is the two bytes AB, followed by a stray line break and a second request in
    // the same buffer.
    Feed(input, "POST /a HTTP/1.1\r\nContent-Length: 2\r\n\r\nAB\r\nGET /b HTTP/1.1\r\nK: v\r\n\r\n");
    ASSERT_EQ(CHttpExchange::parseMessage, http.Parse(&input));
    EXPECT_EQ(CString("/a"), http.GetURI());
    // Without this call AB would still stand at the front of the buffer when the next request line
    // is read.
    http.ConsumeBody(&input);
    // The stray CR LF after the body is skipped before the next request line.
    ASSERT_EQ(CHttpExchange::parseMessage, http.Parse(&input));
    EXPECT_EQ(CString("GET"), http.GetMethod());
    EXPECT_EQ(CString("/b"), http.GetURI());
    EXPECT_TRUE(http.GetHeader("content-length").IsEmpty()) << "headers are per message";
    EXPECT_EQ(CString("v"), http.GetHeader("k"));
    // Both requests are used up, so there is nothing left to do but wait.
    EXPECT_EQ(CHttpExchange::parseWait, http.Parse(&input));
}

TEST(HttpParse, RequestLineFields)
{
    // Each request line sets all three fields anew; one that lacks a field, or whose version
    // is not HTTP, is a bad request and leaves none of the last request's values behind.
    struct Row {
        const char* line;
        // Null marks a row that must be refused; its other two fields are then unused.
        const char* method;
        const char* uri;
        const char* version;
    } rows[] = {
        {"PUT /p HTTP/1.0", "PUT", "/p", "HTTP/1.0"},
        {"  GET \t  /q HTTP/1.1  ", "GET", "/q", "HTTP/1.1"},  // runs of blanks separate
        {"DELETE /only", nullptr, nullptr, nullptr},
        {"NOBLANKS", nullptr, nullptr, nullptr},
        {"GET / HTTP/1.1 extra", nullptr, nullptr, nullptr},
        {"GET / FTP/1.0", nullptr, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        CHttpExchange http;
        // Old values are planted so that a refused line can be seen to clear them, not merely to
        // leave new fields empty.
        http.m_strMethod = "OLD";
        http.m_strURI = "/start";
        CBuffer input;
        Feed(input, std::string(row.line) + "\r\n\r\n");
        if (row.method == nullptr) {
            EXPECT_EQ(CHttpExchange::parseRefused, http.Parse(&input)) << row.line;
            EXPECT_EQ(400, http.GetRefusalStatus()) << row.line;
            // "GET / FTP/1.0" has all three fields and only its version is wrong, yet the method
            // and URI are cleared as well.
            EXPECT_TRUE(http.GetMethod().IsEmpty() && http.GetURI().IsEmpty() && http.GetVersion().IsEmpty())
                << row.line;
            continue;
        }
        ASSERT_EQ(CHttpExchange::parseMessage, http.Parse(&input)) << row.line;
        EXPECT_EQ(CString(row.method), http.GetMethod()) << row.line;
        EXPECT_EQ(CString(row.uri), http.GetURI()) << row.line;
        EXPECT_EQ(CString(row.version), http.GetVersion()) << row.line;
    }
}

// A flood of empty lines is skipped in one pass: 2 MiB of line feeds used to take about 30 s
// because each one moved everything behind it.
TEST(HttpParse, EmptyLinesAreSkippedInLinearTime)
{
    CHttpExchange http;
    CBuffer input;
    // 2 << 20 is 2097152 empty lines. The limit on line length does not refuse them, because no
    // single line is long.
    Feed(input, std::string(2u << 20, '\n'));
    // The steady clock is not moved by changes to the system time, so the measured span can be
    // relied on.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CHttpExchange::parseWait, http.Parse(&input));
    // Empty lines are dropped as they are skipped, even though no request follows yet; they do not
    // pile up while waiting.
    EXPECT_EQ(0u, input.m_dwLength);
    // A second flood, this time with a request behind it, shows that the skip stops at the first
    // real line.
    Feed(input, std::string(1u << 20, '\n') + "GET /x HTTP/1.1\r\n\r\n");
    EXPECT_EQ(CHttpExchange::parseMessage, http.Parse(&input));
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_LT(spent, std::chrono::seconds(3)) << "a quadratic skip takes many seconds here";
    EXPECT_EQ(CString("/x"), http.GetURI());
}

TEST(HttpParse, StatusLine)
{
    CHttpExchange http;
    // Must come before Parse: it makes the first line read as version, status and reason instead
    // of method, URI and version.
    http.ExpectStatusLine();
    CBuffer input;
    Feed(input, "HTTP/1.0 404 Not Found\r\nContent-Length: 3\r\n\r\nabc");
    ASSERT_EQ(CHttpExchange::parseMessage, http.Parse(&input));
    EXPECT_EQ(404, http.m_nStatusCode);
    // The reason is the rest of the line, blanks included, while a request line with a fourth word
    // is refused.
    EXPECT_EQ(CString("Not Found"), http.m_strReason);
    EXPECT_EQ(CString("HTTP/1.0"), http.GetVersion());
    EXPECT_EQ(3u, http.GetBodyLength());
}

// One input with the result of a single Parse call on it.
struct Bound {
    const char* label;
    std::string bytes;
    CHttpExchange::ParseResult result;
    // Stays 0 unless the input is refused.
    int status;
};

// Builds a complete GET request with the given number of headers, named h0, h1 and so on, so that
// the names are distinct. With a short value it tests the count, with a long one the total size.
std::string Headers(int count, size_t valueLength)
{
    std::string text = "GET / HTTP/1.1\r\n";
    for (int i = 0; i < count; ++i) text += "h" + std::to_string(i) + ": " + std::string(valueLength, 'v') + "\r\n";
    return text + "\r\n";
}

TEST(HttpParse, Bounds)
{
    // Besides the a's, a request line here has 15 bytes before its line feed: 5 for "GET /", 9 for
    // " HTTP/1.1" and the carriage return. So line - 15 letters make exactly kMaxLine bytes, and
    // line - 14 make one more.
    const DWORD line = CHttpExchange::kMaxLine;
    // The status tells which part was at fault: 414 the request line, 431 the headers, 413 the
    // body size, 400 a malformed length. A line that is too long is refused without waiting for
    // its end, and a body that is too large is refused on its announced length. 8388608 is 8 *
    // 1024 * 1024, so that row is accepted and waits for its body.
    Bound rows[] = {
        // A line of kMaxLine bytes before its line feed is read; one more byte is refused.
        {"request line at the bound", "GET /" + std::string(line - 16, 'a') + " HTTP/1.1\r\n\r\n",
         CHttpExchange::parseMessage, 0},
        // Exactly kMaxLine bytes before the line feed (the carriage return counted), then one more.
        {"request line of exactly the bound", "GET /" + std::string(line - 15, 'a') + " HTTP/1.1\r\n\r\n",
         CHttpExchange::parseMessage, 0},
        {"request line one byte past the bound", "GET /" + std::string(line - 14, 'a') + " HTTP/1.1\r\n\r\n",
         CHttpExchange::parseRefused, 414},
        {"request line past the bound", "GET /" + std::string(line, 'a'), CHttpExchange::parseRefused, 414},
        {"header line past the bound", "GET / HTTP/1.1\r\nx: " + std::string(line, 'a'),
         CHttpExchange::parseRefused, 431},
        {"headers at the count bound", Headers(CHttpExchange::kMaxHeaders, 1), CHttpExchange::parseMessage, 0},
        {"one header too many", Headers(CHttpExchange::kMaxHeaders + 1, 1), CHttpExchange::parseRefused, 431},
        {"header block past the bound", Headers(20, 4000), CHttpExchange::parseRefused, 431},
        {"body at the bound", "POST / HTTP/1.1\r\nContent-Length: 8388608\r\n\r\n", CHttpExchange::parseWait, 0},
        {"body past the bound", "POST / HTTP/1.1\r\nContent-Length: 8388609\r\n\r\n",
         CHttpExchange::parseRefused, 413},
        {"huge length", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n",
         CHttpExchange::parseRefused, 413},
        {"negative length", "POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\nabc", CHttpExchange::parseRefused, 400},
        // Content-Length is digits and nothing else.
        {"length without digits", "POST / HTTP/1.1\r\nContent-Length: abc\r\n\r\n", CHttpExchange::parseRefused,
         400},
        {"length with a tail", "POST / HTTP/1.1\r\nContent-Length: 12abc\r\n\r\n", CHttpExchange::parseRefused,
         400},
        {"length with a sign", "POST / HTTP/1.1\r\nContent-Length: +5\r\n\r\n", CHttpExchange::parseRefused, 400},
        {"empty length", "POST / HTTP/1.1\r\nContent-Length:\r\n\r\n", CHttpExchange::parseRefused, 400},
        {"two lengths in one", "POST / HTTP/1.1\r\nContent-Length: 1 1\r\n\r\n", CHttpExchange::parseRefused, 400},
        {"length with blanks around", "POST / HTTP/1.1\r\nContent-Length:  3 \r\n\r\nabc",
         CHttpExchange::parseMessage, 0},
        {"a megabyte without a line feed", std::string(1u << 20, 'G'), CHttpExchange::parseRefused, 414},
    };
    for (const Bound& row : rows) {
        CHttpExchange http;
        CBuffer input;
        Feed(input, row.bytes);
        EXPECT_EQ(row.result, http.Parse(&input)) << row.label;
        EXPECT_EQ(row.status, http.GetRefusalStatus()) << row.label;
        if (row.result == CHttpExchange::parseRefused) {
            EXPECT_EQ(CHttpExchange::stateRefused, http.GetState()) << row.label;
            // A well-formed request after the refusal must not revive the object.
            Feed(input, "GET / HTTP/1.1\r\n\r\n");
            EXPECT_EQ(CHttpExchange::parseWait, http.Parse(&input)) << "nothing more is read";
        }
    }
}

TEST(HttpParse, RefusalResponse)
{
    CHttpExchange http;
    CBuffer input;
    // The header line is too long and has no line feed, so it is refused while still incomplete.
    Feed(input, "GET / HTTP/1.1\r\nx: " + std::string(CHttpExchange::kMaxLine, 'a'));
    ASSERT_EQ(CHttpExchange::parseRefused, http.Parse(&input));
    CBuffer out;
    // Takes its status from the refused Parse above. The answer has no body and announces that the
    // connection closes.
    http.BuildRefusal(&out);
    EXPECT_EQ("HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\nContent-Length: 0\r\n\r\n",
              Text(out));
}

TEST(HttpResponse, Framing)
{
    CHttpExchange http;
    // Headers belong to a response that has begun; this one is missing from the output below.
    http.AddHeader("Lost", "before the status line");
    http.BeginResponse(200, "OK");
    http.AddHeader("Content-Type", "text/xml");
    CBuffer out;
    http.BuildMessage("hello", 5, &out);
    EXPECT_EQ("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 5\r\n\r\nhello", Text(out));

    // A second message repeats the pending headers but not the status line.
    CBuffer again;
    const char binary[] = {'a', '\0', 'b'};
    // The length is given, so the zero byte in the middle is body data and not an end.
    http.BuildMessage(binary, 3, &again);
    // The explicit 48 keeps the zero byte in the expected string: 24 bytes for the type line, 19
    // for the length line, 2 for the blank line and 3 of body.
    EXPECT_EQ(std::string("Content-Type: text/xml\r\nContent-Length: 3\r\n\r\na\0b", 48), Text(again));

    CBuffer empty;
    http.BeginResponse(204, "No Content");
    // A null body counts as empty whatever length is passed, so the header says 0 and not 7. The
    // Content-Type of the earlier response is gone too: BeginResponse starts with no headers.
    http.BuildMessage(nullptr, 7, &empty);
    EXPECT_EQ("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n", Text(empty));

    // One status line per response; line breaks cannot smuggle lines into it.
    CBuffer guarded;
    http.BeginResponse(500, "first");
    // The second call replaces the first status line. Its reason contains a line break and is
    // dropped whole, which leaves "200 " with nothing after it.
    http.BeginResponse(200, "OK\r\nSet-Cookie: x");
    // A line break in the name drops the header, and so does one in the value, as the next call
    // shows.
    http.AddHeader("X-A\r\nX-B", "1");
    http.AddHeader("X-C", "2\nX-D: 3");
    http.AddHeader("X-E", "Kept Case");
    http.BuildMessage("", 0, &guarded);
    EXPECT_EQ("HTTP/1.1 200 \r\nX-E: Kept Case\r\nContent-Length: 0\r\n\r\n", Text(guarded));
}

// A factory that records what it was asked and makes packets as told.
class CFakeFactory : public IHttpMessageFactory {
public:
    // Whether CreatePacketJson makes a packet at all.
    bool jsonKnows = false;
    // What a JSON packet answers when it is loaded, independent of the bytes.
    bool jsonLoads = false;
    bool soapParses = false;
    // The calls in order, each with the name or length it was given.
    std::vector<std::string> asked;
    // Counts destroyed packets, so a test can see whether a rejected one was let go.
    int released = 0;

    // A packet whose load result is fixed beforehand and which reports its own destruction to the
    // factory.
    class CCounted : public CPacketRaw {
    public:
        CCounted(CFakeFactory* owner, bool loads) : CPacketRaw("Counted"), m_owner(owner), m_loads(loads) {}
        // Writes to the factory, so the factory must outlive its packets.
        ~CCounted() override { ++m_owner->released; }
        BOOL LoadPacket(BYTE*, DWORD) override { return m_loads; }
        CFakeFactory* m_owner;
        bool m_loads;
    };

    // The call is recorded before the answer is chosen, so a refusal is seen too. On FALSE the out
    // pointer is left alone.
    BOOL CreatePacketJson(CPacket** out, const char* name, int) override
    {
        asked.push_back(std::string("json:") + name);
        if (!jsonKnows) return FALSE;
        *out = new CCounted(this, jsonLoads);
        return TRUE;
    }
    // The length is a WORD, so 65535 is the most it can carry. On failure the out pointer is set
    // to null.
    BOOL ParseSoap(CPacket** out, const BYTE*, WORD length) override
    {
        asked.push_back("soap:" + std::to_string(length));
        *out = soapParses ? new CCounted(this, true) : nullptr;
        return soapParses;
    }
};

TEST(HttpDispatch, JsonFirstThenSoap)
{
    // Four bytes are declared but 2 is passed as the length, and "soap:2" in the rows shows that
    // this length is handed on.
    BYTE body[4] = {'{', '}', 0, 0};
    struct Row {
        bool jsonKnows, jsonLoads, soapParses;
        bool packet;
        std::vector<std::string> asked;
        // Packets already destroyed when MakeRequestPacket returns, before the test releases the
        // one it was given.
        int releasedBefore;
    } rows[] = {
        {true, true, false, true, {"json:enterroomreq"}, 0},
        {true, false, true, true, {"json:enterroomreq", "soap:2"}, 1},  // JSON that fails to load is released
        {false, false, true, true, {"json:enterroomreq", "soap:2"}, 0},
        {false, false, false, false, {"json:enterroomreq", "soap:2"}, 0},
    };
    for (const Row& row : rows) {
        CFakeFactory factory;
        factory.jsonKnows = row.jsonKnows;
        factory.jsonLoads = row.jsonLoads;
        factory.soapParses = row.soapParses;
        CPacket* packet = MakeRequestPacket(&factory, "enterroomreq", body, 2);
        EXPECT_EQ(row.packet, packet != nullptr);
        EXPECT_EQ(row.asked, factory.asked);
        EXPECT_EQ(row.releasedBefore, factory.released);
        // The packet belongs to the caller. It is released inside the loop body, while the factory
        // it counts in still exists.
        if (packet) packet->Release();
    }
    EXPECT_EQ(nullptr, MakeRequestPacket(nullptr, "x", body, 2)) << "no factory installed: no packet";

    CFakeFactory big;
    big.soapParses = true;
    // 65536 is one more than a WORD holds and would become 0 in one.
    std::vector<BYTE> large(65536, 'x');
    EXPECT_EQ(nullptr, MakeRequestPacket(&big, "/u", large.data(), 65536));
    // JSON was asked and did not know the name. SOAP was not tried, although this factory would
    // have made a packet.
    EXPECT_EQ(std::vector<std::string>{"json:/u"}, big.asked) << "SOAP takes at most 65535 bytes";
}

}  // namespace
