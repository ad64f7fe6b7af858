// Reading the same UTF-8 documents into a tree with the program's XML reader, tinyxml2 and
// pugixml: a SOAP reply of about 1 MiB and a settings file the size of App.config.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/XML.h"

namespace {

// A room-list reply: records with numbers, addresses, Chinese names, escaped text and empty
// elements with attributes, indented as a service writes them.
std::string SoapDocument(size_t minimumSize)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n"
        "  <soap:Body>\r\n    <GetRoomListResponse xmlns=\"urn:hall\">\r\n      <GetRoomListResult>\r\n";
    // The size is tested before each record, so the text passes the minimum by less than one
    // record before the closing tags are added.
    for (int i = 0; text.size() < minimumSize; ++i) {
        const std::string n = std::to_string(i);
        text += "        <Room>\r\n          <RoomID>" + std::to_string(10000 + i) + "</RoomID>\r\n";
        text += "          <GameID>" + std::to_string(i % 97) + "</GameID>\r\n";
        // The u8 prefix fixes these bytes as UTF-8 whatever character set the compiler uses.
        // Joining them to a std::string needs u8 literals of plain char, as they are before C++20.
        text += u8"          <RoomName>欢乐场 " + n + u8" 号房间</RoomName>\r\n";
        // Keeps the last part between 1 and 250: i = 249 gives 250 and i = 250 starts again at 1.
        text += "          <ServerAddr>127.0.0." + std::to_string(i % 250 + 1) + "</ServerAddr>\r\n";
        text += "          <ServerPort>" + std::to_string(9000 + i % 1000) + "</ServerPort>\r\n";
        text += "          <OnlineCount>" + std::to_string(i * 7 % 3000) + "</OnlineCount>\r\n";
        // Makes the readers decode entities inside text: for i = 3 the content reads
        // min=100&max=3<5000>.
        text += "          <Rule xsi:type=\"xsd:string\">min=100&amp;max=" + n + "&lt;5000&gt;</Rule>\r\n";
        text += "          <Tag kind=\"hot\" order=\"" + n + "\" visible=\"true\"/>\r\n";
        text += "        </Room>\r\n";
    }
    text += "      </GetRoomListResult>\r\n    </GetRoomListResponse>\r\n  </soap:Body>\r\n</soap:Envelope>\r\n";
    return text;
}

// Carries its data in attributes instead of element text, with an entity in each of the 60 values,
// so it loads other parts of a reader than the SOAP reply does.
std::string ConfigDocument()
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<configuration>\r\n"
        "  <!-- Service addresses and options of the hall. -->\r\n  <appSettings>\r\n";
    for (int i = 0; i < 60; ++i) {
        const std::string n = std::to_string(i);
        text += "    <add key=\"Setting" + n + "\" value=\"https://www.example.com/hall/page" + n + ".aspx?id=" + n +
                "&amp;mode=1\" />\r\n";
    }
    text += "  </appSettings>\r\n  <sites>\r\n";
    for (int i = 0; i < 10; ++i) text += "    <site host=\"s" + std::to_string(i) + u8".example.com\" name=\"站点\"/>\r\n";
    text += "  </sites>\r\n</configuration>\r\n";
    return text;
}

const std::string& Soap()
{
    // Built once, on the first call. The benchmarks call this before their timed loop starts, so
    // building the text is not measured, and every reader gets the same bytes.
    static const std::string text = SoapDocument(1 << 20);
    return text;
}

const std::string& Config()
{
    static const std::string text = ConfigDocument();
    return text;
}

void ReadWithHall(benchmark::State& state, const std::string& text)
{
    // The copy is made before the loop, so only the reading is timed.
    std::vector<BYTE> bytes(text.begin(), text.end());
    for (auto _ : state) {
        // The caller owns the returned tree. It is freed at the end of each iteration, so the time
        // includes tearing it down, as it does for the documents of the other two libraries.
        std::unique_ptr<CXMLElement> root(CXMLElement::FromBytes(bytes.data(), static_cast<DWORD>(bytes.size()), TRUE));
        if (!root) state.SkipWithError("the document did not read");
        benchmark::DoNotOptimize(root.get());
    }
    // Counts the size of the source text, the same for all three readers, which makes their
    // throughput figures comparable.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void ReadWithTinyXml2(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        // A new document for each iteration keeps memory held from an earlier parse from speeding
        // up the next one.
        tinyxml2::XMLDocument document;
        if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) state.SkipWithError("tinyxml2 failed");
        benchmark::DoNotOptimize(document.RootElement());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void ReadWithPugixml(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        pugi::xml_document document;
        // load_buffer parses a private copy, so the shared text stays intact for the next
        // iteration; the copying is part of the measured time.
        if (!document.load_buffer(text.data(), text.size())) state.SkipWithError("pugixml failed");
        // With the default options pugixml leaves the declaration out of its tree, so the first
        // child is the root element.
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The writer on the tree the reader makes, for comparison with reading.
void WriteWithHall(benchmark::State& state, const std::string& text)
{
    std::vector<BYTE> bytes(text.begin(), text.end());
    // Reading happens once and untimed; the loop below measures only ToString and the freeing of
    // its result.
    std::unique_ptr<CXMLElement> root(CXMLElement::FromBytes(bytes.data(), static_cast<DWORD>(bytes.size()), TRUE));
    if (!root) {
        state.SkipWithError("the document did not read");
        return;
    }
    for (auto _ : state) {
        CString out = root->ToString(TRUE, TRUE);
        benchmark::DoNotOptimize(out.GetString());
    }
    // Uses the length of the text that was read, not of the text written, so the figure can be set
    // beside those of the readers.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// A registered benchmark function takes only the state, so each wrapper fixes one pairing of
// document and library.
void BM_Soap_Hall(benchmark::State& state) { ReadWithHall(state, Soap()); }
void BM_Soap_TinyXml2(benchmark::State& state) { ReadWithTinyXml2(state, Soap()); }
void BM_Soap_Pugixml(benchmark::State& state) { ReadWithPugixml(state, Soap()); }
void BM_Soap_HallWrite(benchmark::State& state) { WriteWithHall(state, Soap()); }
void BM_Config_Hall(benchmark::State& state) { ReadWithHall(state, Config()); }
void BM_Config_TinyXml2(benchmark::State& state) { ReadWithTinyXml2(state, Config()); }
void BM_Config_Pugixml(benchmark::State& state) { ReadWithPugixml(state, Config()); }

// The unit only affects how times are reported, not how long a benchmark runs.
BENCHMARK(BM_Soap_Hall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Soap_TinyXml2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Soap_Pugixml)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Soap_HallWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Config_Hall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Config_TinyXml2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Config_Pugixml)->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
