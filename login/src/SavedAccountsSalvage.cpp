// Reading the whole entries out of a saved-account file that does not read as a document. The
// scan knows only what marks the end of a tag, a comment and the like; each entry is then read
// by the XML reader on its own, so an entry is taken only as the reader takes it.
#include <memory>
#include <string>
#include <string_view>

#include "SavedAccounts.h"
#include "common/XML.h"

namespace {

constexpr std::string_view kEntryTag = "<UserItem";

bool StartsWith(std::string_view text, size_t at, std::string_view prefix)
{
    return text.compare(at, prefix.size(), prefix) == 0;
}

// Offset just past the '>' that ends the tag starting at start (quotes respected); npos when
// the text ends first.
size_t TagEnd(std::string_view text, size_t start)
{
    char quote = 0;
    for (size_t i = start + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '<') {
            return std::string_view::npos;  // no tag holds a '<' outside its quotes
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// Offset past the end of the markup at start that is no element ("<!--", "<?", "<![CDATA[",
// "<!DOCTYPE"), npos when it is not closed; start itself when the markup is something else.
size_t SkipOtherMarkup(std::string_view text, size_t start)
{
    static const struct {
        std::string_view open, close;
    } kMarkup[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}};
    for (const auto& markup : kMarkup) {
        if (!StartsWith(text, start, markup.open)) continue;
        const size_t close = text.find(markup.close, start + markup.open.size());
        return close == std::string_view::npos ? close : close + markup.close.size();
    }
    return start;
}

std::unique_ptr<CXMLElement> ReadTag(std::string_view tag)
{
    std::string bytes(tag);
    return std::unique_ptr<CXMLElement>(
        CXMLElement::FromBytes(reinterpret_cast<BYTE*>(&bytes[0]), static_cast<DWORD>(bytes.size()), FALSE));
}

}  // namespace

CXMLElement* SalvageSavedAccounts(const char* bytes, size_t length)
{
    if (!bytes) return nullptr;
    const std::string_view text(bytes, length < kSalvageBytes ? length : kSalvageBytes);
    std::unique_ptr<CXMLElement> document(new CXMLElement(nullptr, "LogonInfo"));
    CXMLElement* container = nullptr;
    bool licensed = false;
    size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        const size_t skipped = SkipOtherMarkup(text, pos);
        if (skipped == std::string_view::npos) break;
        if (skipped != pos) {
            pos = skipped;
            continue;
        }
        const size_t after = pos + kEntryTag.size();
        const bool entryTag = StartsWith(text, pos, kEntryTag) && after < text.size() &&
                              (text[after] == ' ' || text[after] == '\t' || text[after] == '\r' ||
                               text[after] == '\n' || text[after] == '/' || text[after] == '>');
        const size_t end = entryTag ? TagEnd(text, pos) : std::string_view::npos;
        if (!entryTag || end == std::string_view::npos) {
            ++pos;
            continue;
        }
        const std::string_view tag = text.substr(pos, end - pos);
        pos = end;
        if (tag.size() >= 2 && tag[tag.size() - 2] == '/') {
            std::unique_ptr<CXMLElement> entry = ReadTag(tag);
            if (!entry || !entry->GetAttribute("UserName")) continue;
            if (!container) container = SavedAccountContainer(document.get(), true);
            container->AddElement(entry.release());
            if (container->GetElementCount() > kMaxSavedAccounts) container->GetFirstElement()->Delete();
        } else if (!container && !licensed) {
            // The opening tag of the container: its License is all it carries.
            std::unique_ptr<CXMLElement> opened = ReadTag(std::string(tag) + "</UserItem>");
            licensed = opened && opened->GetAttributeValue("License") == "1";
        }
    }
    if (!container) return nullptr;
    if (licensed) container->AddAttribute("License", "1");
    return document.release();
}
