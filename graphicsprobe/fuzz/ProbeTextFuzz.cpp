// libFuzzer target: any bytes as the probe's command line, through the tail, the report-mode
// word and the report's URL encoding. The encoding must give only letters, digits, "+" and
// "%XX", three bytes at most for each byte read; a report tail must give the user id back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "graphicsprobe/ProbeCommandLine.h"
#include "graphicsprobe/ReportText.h"

namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

void CheckEncoding(const CString& text)
{
    const CString encoded = graphicsprobe::EncodeURLText(text);
    if (encoded.GetLength() > text.GetLength() * 3)
        std::abort();
    const std::string& out = encoded.str();
    for (size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (c == '%') {
            if (i + 2 >= out.size() || !IsHex(out[i + 1]) || !IsHex(out[i + 2]))
                std::abort();
            i += 2;
        } else if (!(c == '+' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A command line holds no zero byte: the text ends at the first one.
    const std::string line(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    const CString tail = graphicsprobe::CommandLineTail(line.c_str());
    if (tail.GetLength() > static_cast<int>(line.size()))
        std::abort();
    const graphicsprobe::ProbeStart start = graphicsprobe::ParseProbeTail(tail);
    CheckEncoding(start.userId);
    CheckEncoding(CString(reinterpret_cast<const char*>(data), static_cast<int>(size)));

    const CString again = graphicsprobe::ParseProbeTail(
        graphicsprobe::CommandLineTail(CString("\"C:\\p\\Ferrolynde.exe\" ") + graphicsprobe::BuildReportTail(tail)))
                              .userId;
    if (again.str() != tail.str())
        std::abort();
    return 0;
}
