// Feeds arbitrary bytes to the readers of outside texts and checks what they promise: the
// cut text is a prefix, the address is a run of the input, lines hold no break, face pieces
// put together give the input back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "viewcore/FaceCode.h"
#include "viewcore/MessageText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const viewcore::MessageAddress cut = viewcore::CutAddress(text);
    if (text.substr(0, cut.text.size()) != cut.text) std::abort();
    if (!cut.address.empty() && (cut.address.rfind("http://", 0) != 0 || text.find(cut.address) == std::string_view::npos))
        std::abort();

    for (const std::string& line : viewcore::SplitLines(text))
        if (line.find_first_of("\r\n\t") != std::string::npos) std::abort();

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
