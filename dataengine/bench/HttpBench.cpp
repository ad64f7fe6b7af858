// Reading a stream of pipelined HTTP requests: the server end's parser beside http-parser on
// the same bytes. Both find the request line, the headers and the body bounds of every
// message; the parser here also keeps the method, address, version and headers, as the
// server end does. Building messages from bodies is timed apart (MessageBench.cpp).
#include <benchmark/benchmark.h>
#include <http_parser.h>

#include <string>
#include <vector>

#include "dataengine/HttpExchange.h"

namespace {

// Requests as a client of the service sends them: JSON posts with an action header, SOAP
// posts, and page loads with a browser's headers.
std::string RequestStream(int count)
{
    const std::string json = "{\"uid\":10001,\"sid\":7,\"authentic\":\"0123456789abcdef\"}";
    const std::string soap(620, 'x');
    std::string stream;
    for (int i = 0; i < count; ++i) {
        switch (i % 3) {
        case 0:
            stream += "POST /service/room.ashx HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nUser-Agent: hall/2.0\r\n"
                      "Content-Type: application/json; charset=gbk\r\nJson-Action: EnterRoomReq\r\n"
                      "Accept: */*\r\nContent-Length: " + std::to_string(json.size()) + "\r\n\r\n" + json;
            break;
        case 1:
            stream += "POST /volm/service.asmx HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nContent-Type: text/xml; "
                      "charset=utf-8\r\nSOAPAction: \"http://www.gamehall.test/volm/schemas/UserLoginReq\"\r\n"
                      "Content-Length: " + std::to_string(soap.size()) + "\r\nConnection: keep-alive\r\n\r\n" + soap;
            break;
        default:
            stream += "GET /hall/index.html?user=10001&ticket=abcdef HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n"
                      "User-Agent: Mozilla/5.0 (Windows NT 6.1; Trident/7.0)\r\nAccept: text/html,application/"
                      "xhtml+xml,*/*;q=0.8\r\nAccept-Language: zh-CN,zh;q=0.9\r\nAccept-Encoding: gzip, deflate\r\n"
                      "Cookie: session=0123456789abcdef0123456789abcdef; theme=dark\r\nConnection: keep-alive\r\n\r\n";
        }
    }
    return stream;
}

constexpr int kRequests = 3000;

const std::string& Stream()
{
    static const std::string stream = RequestStream(kRequests);
    return stream;
}

void ServerEndParser(benchmark::State& state)
{
    const std::string& stream = Stream();
    const BYTE* data = reinterpret_cast<const BYTE*>(stream.data());
    const DWORD length = static_cast<DWORD>(stream.size());
    for (auto _ : state) {
        CHttpExchange http;
        DWORD offset = 0;
        int messages = 0;
        while (http.Parse(data, length, offset) == CHttpExchange::parseMessage) {
            offset += http.GetBodyLength();
            ++messages;
        }
        if (messages != kRequests || offset != length) state.SkipWithError("the stream did not read");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
}

int CountMessage(http_parser* parser)
{
    ++*static_cast<int*>(parser->data);
    return 0;
}

void HttpParserLibrary(benchmark::State& state)
{
    const std::string& stream = Stream();
    http_parser_settings settings;
    http_parser_settings_init(&settings);
    settings.on_message_complete = CountMessage;
    for (auto _ : state) {
        http_parser parser;
        http_parser_init(&parser, HTTP_REQUEST);
        int messages = 0;
        parser.data = &messages;
        const size_t read = http_parser_execute(&parser, &settings, stream.data(), stream.size());
        if (messages != kRequests || read != stream.size()) state.SkipWithError("the stream did not read");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
}

}  // namespace

BENCHMARK(ServerEndParser);
BENCHMARK(HttpParserLibrary);
