// Feeds arbitrary bytes to the hall's readers of outside input: the attribute packet body, and
// the page functions' texts (decimal and two-value arguments, addresses, the site format).
#include <cstddef>
#include <cstdint>
#include <string>

#include "PageFunctions.h"
#include "hostlink/PlayerValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TPlayerValues values;
    ReadPlayerValues(data, size, kHallAttributeTable, values);
    for (const auto& text : values.texts)
        if (text.second.size() > size) __builtin_trap();

    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* c = text.c_str();
    ReadDecimal(c);
    std::string first, second;
    SplitTwoValues(c, first, second);
    if (first.size() + second.size() > text.size()) __builtin_trap();
    const std::string origin = SiteOrigin(c);
    if (!origin.empty() && SiteOrigin(origin.c_str()) != origin) __builtin_trap();
    FormatSiteAddress(c, "ticket");
    FindPageFunction(c);
    return 0;
}
