// Internal: one walk per message class lists its fields in wire order; the writer packs them
// and the reader loads them, so the two directions cannot drift apart.
//
// A walk is a function template Walk(message, codec) that calls, in wire order:
//   codec.U8 / U16 / U32 (member), codec.Text (member), codec.TextEmptiedOnZero (member),
//   codec.Records (count, each, zero) with each(element) calling element.U8 / U32 / Text on
//   the parallel lists of one record.
#pragma once

#include "FieldAccess.h"
#include "platform/Array.h"
#include "platform/Exceptions.h"

namespace gamecore_detail {

// Checked classes pack through the packet's field operations and throw when a list element
// does not fit; direct classes leave out what does not fit. On loading, a checked text of
// length 0 becomes empty where a direct one keeps its value.
enum class Style { Checked, Direct };

// What a record count of 0 does to the lists on loading.
enum class ZeroCount {
    ByStyle,  // checked: emptied; direct: kept
    Empties,  // always emptied
};

class CFieldWriter {
public:
    CFieldWriter(CData& data, Style style) : m_data(data), m_style(style) {}

    void U8(BYTE& value) { PutLittle(m_data, value); }
    void U16(WORD& value) { PutLittle(m_data, value); }
    void U32(DWORD& value) { PutLittle(m_data, value); }
    void Text(CString& text) { PutTextField(m_data, text.GetString(), text.GetLength()); }
    void TextEmptiedOnZero(CString& text) { Text(text); }

    // The count's low 16 bits, then every record; an index past the end of one of the
    // parallel lists throws the invalid-argument exception.
    template <class Each>
    void Records(int count, Each&& each, ZeroCount = ZeroCount::ByStyle)
    {
        PutLittle<WORD>(m_data, static_cast<WORD>(count));
        Element element{*this, 0};
        for (; element.index < count; ++element.index) each(element);
    }

    struct Element {
        CFieldWriter& writer;
        int index;
        void U8(CArray<BYTE>& list) { writer.Put(PutLittle(writer.m_data, list.GetAt(index))); }
        void U32(CArray<DWORD>& list) { writer.Put(PutLittle(writer.m_data, list.GetAt(index))); }
        void Text(CArray<CString>& list)
        {
            const CString& text = list.GetAt(index);
            writer.Put(PutTextField(writer.m_data, text.GetString(), text.GetLength()) == text.GetLength() + 2);
        }
    };

private:
    // A list element that does not fit aborts a checked pack.
    void Put(bool written)
    {
        if (!written && m_style == Style::Checked) AfxThrowUserException();
    }

    CData& m_data;
    Style m_style;
};

class CFieldReader {
public:
    CFieldReader(CData& data, Style style) : m_data(data), m_style(style) {}

    // False from the first field that was not there (the fields after it are untouched).
    bool Ok() const { return m_ok; }

    // After a failure nothing more is read: a shorter field could still find bytes behind a
    // number that was cut.
    void U8(BYTE& value) { ReadNumber(value); }
    void U16(WORD& value) { ReadNumber(value); }
    void U32(DWORD& value) { ReadNumber(value); }
    void Text(CString& text) { ReadText(text, m_style == Style::Checked); }
    void TextEmptiedOnZero(CString& text) { ReadText(text, true); }

    // Reads the count; unless it is 0 and the lists are kept, empties every list of the record
    // and appends each record read. A count larger than the data fails at the data's end.
    template <class Each>
    void Records(int, Each&& each, ZeroCount zero = ZeroCount::ByStyle)
    {
        WORD count = 0;
        if (!m_ok || !Need(GetLittle(m_data, count))) return;
        const bool empties = zero == ZeroCount::Empties || m_style == Style::Checked;
        if (count > 0 || empties) {
            Clearer clearer;
            each(clearer);
        }
        Element element{*this};
        for (WORD i = 0; i < count && m_ok; ++i) each(element);
    }

    struct Clearer {
        template <class List>
        void U8(List& list) { list.RemoveAll(); }
        template <class List>
        void U32(List& list) { list.RemoveAll(); }
        template <class List>
        void Text(List& list) { list.RemoveAll(); }
    };

    struct Element {
        CFieldReader& reader;
        void U8(CArray<BYTE>& list) { Append(list); }
        void U32(CArray<DWORD>& list) { Append(list); }
        // A text of length 0 is appended as an empty text.
        void Text(CArray<CString>& list)
        {
            CString text;
            if (reader.m_ok && reader.ReadTextValue(text)) list.Add(text);
        }

    private:
        template <class T>
        void Append(CArray<T>& list)
        {
            T value = 0;
            if (reader.m_ok && reader.Need(GetLittle(reader.m_data, value))) list.Add(value);
        }
    };

private:
    template <class T>
    void ReadNumber(T& value)
    {
        if (m_ok) Need(GetLittle(m_data, value));
    }

    bool Need(bool present)
    {
        if (!present) m_ok = false;
        return present;
    }

    // A text whose bytes run past the data fails the load: reading on behind its length
    // would take the text's own bytes for the fields that follow.
    bool ReadTextValue(CString& text) { return Need(GetTextField(m_data, text) == TextRead::Read); }

    // Straight into the member, whose block is reused: a message object loaded again and again
    // allocates nothing for its texts.
    void ReadText(CString& member, bool emptiedOnZero)
    {
        if (!m_ok) return;
        const char* at = nullptr;
        WORD length = 0;
        if (!Need(GetTextSpan(m_data, at, length) == TextRead::Read)) return;
        if (length > 0 || emptiedOnZero) AssignText(member, at, length);
    }

    CData& m_data;
    Style m_style;
    bool m_ok = true;
};

// The pack and load of a message class on Base: the base's part first, then the class's own
// fields through Walk.
template <class Base, class Message>
void PackMessage(Message& message, Style style)
{
    message.Base::PackToBuf();
    CFieldWriter writer(message, style);
    Walk(message, writer);
}

template <class Base, class Message>
BOOL LoadMessage(Message& message, Style style)
{
    if (!message.Base::LoadFromBuf()) return 0;
    CFieldReader reader(message, style);
    Walk(message, reader);
    return reader.Ok() ? 1 : 0;
}

}  // namespace gamecore_detail

// The destructor, pack and load of a message class on Base, whose own fields Walk lists.
#define GAME_MESSAGE(Class, Base, style)                                                             \
    Class::~Class() = default;                                                                       \
    void Class::PackToBuf() { gamecore_detail::PackMessage<Base>(*this, gamecore_detail::Style::style); } \
    BOOL Class::LoadFromBuf() { return gamecore_detail::LoadMessage<Base>(*this, gamecore_detail::Style::style); }
