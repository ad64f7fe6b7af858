// libFuzzer target for the HTTP server end's parser: the bytes after the first are a stream
// of requests fed whole and fed in pieces (the first byte sets the piece size); both feeds
// must give the same messages (method, address, version, headers asked, body) and the same
// refusal, and nothing may be read past what was fed.
#include <string>
#include <vector>

#include "common/Buffer.h"
#include "dataengine/HttpExchange.h"

namespace {

std::string Describe(CHttpExchange& http, const CBuffer& input)
{
    std::string text = std::string(http.GetMethod()) + " " + std::string(http.GetURI()) + " " +
                       std::string(http.GetVersion()) + "|" + std::string(http.GetHeader("json-action")) + "|" +
                       std::string(http.GetHeader("content-length")) + "|";
    text.append(reinterpret_cast<const char*>(input.m_pData), http.GetBodyLength());
    return text;
}

std::vector<std::string> Run(const unsigned char* data, size_t size, size_t piece)
{
    std::vector<std::string> messages;
    CHttpExchange http;
    CBuffer input;
    for (size_t at = 0; at < size; at += piece) {
        const size_t n = size - at < piece ? size - at : piece;
        input.Add(data + at, static_cast<DWORD>(n));
        for (;;) {
            const CHttpExchange::ParseResult result = http.Parse(&input);
            if (result == CHttpExchange::parseMessage) {
                if (input.m_dwLength < http.GetBodyLength()) __builtin_trap();
                messages.push_back(Describe(http, input));
                http.ConsumeBody(&input);
                continue;
            }
            if (result == CHttpExchange::parseRefused) {
                messages.push_back("refused " + std::to_string(http.GetRefusalStatus()));
                return messages;
            }
            break;
        }
    }
    return messages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size < 1) return 0;
    const size_t piece = data[0] % 16 + 1;
    const std::vector<std::string> whole = Run(data + 1, size - 1, size);
    const std::vector<std::string> pieces = Run(data + 1, size - 1, piece);
    // Fed in pieces, a refusal may come before a message that the whole feed saw complete
    // only when that message was refused anyway; so the two must agree message by message.
    if (whole != pieces) __builtin_trap();
    return 0;
}
