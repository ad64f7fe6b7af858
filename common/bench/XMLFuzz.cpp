// libFuzzer target for the XML reader, writer and archive form: whatever bytes come in, reading
// fails cleanly or gives a tree that writes, reads back, archives and clones consistently.
#include <memory>
#include <string>
#include <vector>

#include "common/XML.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    std::unique_ptr<CXMLElement> root(CXMLElement::FromBytes(bytes.data(), static_cast<DWORD>(bytes.size()), FALSE));
    if (root) {
        const std::string text = root->ToString(TRUE, TRUE).str();
        std::vector<BYTE> written(text.begin(), text.end());
        std::unique_ptr<CXMLElement> back(CXMLElement::FromBytes(written.data(), static_cast<DWORD>(written.size()), TRUE));
        if (!back) __builtin_trap();

        std::string archive;
        {
            CArchive out(archive);
            root->Serialize(out);
        }
        CXMLElement loaded;
        CArchive in(archive.data(), archive.size());
        loaded.Serialize(in);
        if (!loaded.Equals(root.get())) __builtin_trap();

        std::unique_ptr<CXMLElement> copy(root->Clone());
        if (!copy->Equals(root.get())) __builtin_trap();
        CString words = root->GetRecursiveWords();
        CXMLNode::UniformString(words);
    }
    // The same bytes as an archive: loading fails with an archive exception or gives a tree
    // whose clone equals it (a name holding a 0 byte once loaded and then cloned differently).
    CXMLElement element;
    CArchive in(data, size);
    try {
        element.Serialize(in);
        std::unique_ptr<CXMLElement> copy(element.Clone());
        if (!copy->Equals(&element)) __builtin_trap();
    } catch (CArchiveException* e) {
        e->Delete();
    }
    return 0;
}
