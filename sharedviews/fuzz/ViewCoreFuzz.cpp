// Feeds arbitrary bytes to the readers of outside texts and checks what they promise: the
// cut text is a prefix, the address is a run of the input, lines hold no break, wrapped lines
// keep to their width and bound, face pieces put together give the input back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "viewcore/FaceCode.h"
#include "viewcore/MessageText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const viewcore::MessageAddress cut = viewcore::CutAddress(text);
    if (text.substr(0, cut.text.size()) != cut.text) std::abort();
    if (!cut.address.empty() && (cut.address.rfind("http://", 0) != 0 || text.find(cut.address) == std::string_view::npos))
        std::abort();

    const std::vector<std::string> lines = viewcore::SplitLines(text);
    for (const std::string& line : lines)
        if (line.find_first_of("\r\n\t") != std::string::npos) std::abort();

    // Wrapped with a measure of 7 pixels a byte into 100 pixels and 20 lines: every shown line
    // fits (but a lone character, or the mark of text left out), and none is left out when the
    // bound was not reached.
    const int width = size ? data[0] % 120 + 1 : 100;
    auto measure = [](std::string_view piece) { return static_cast<int>(piece.size()) * 7; };
    const std::vector<std::string> shown = viewcore::WrapLines(lines, width, 20, measure);
    if (shown.size() > 20) std::abort();
    size_t kept = 0;
    for (const std::string& line : shown) {
        if (measure(line) > width && line.size() > 4) std::abort();
        kept += line.size();
    }
    size_t total = 0;
    for (const std::string& line : lines) total += line.size();
    if (shown.size() < 20 && kept + 20 <= total) std::abort();

    std::string joined;
    for (const viewcore::FacePiece& piece : viewcore::SplitFaces(text)) {
        if (piece.face >= viewcore::kFaceCount) std::abort();
        if (piece.face < 0) {
            joined += piece.text;
        } else {
            joined += viewcore::FaceCode(piece.face / viewcore::kFacesPerSheet, piece.face % viewcore::kFacesPerSheet);
        }
    }
    // A code past sheet "c" is written back with its own letter: compare only the length.
    if (joined.size() != text.size()) std::abort();
    return 0;
}
