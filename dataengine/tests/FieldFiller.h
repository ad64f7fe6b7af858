// Test helper: fills every field a record's table names with a distinct value, so a round
// trip through a body form can be checked for every class without a table per class.
#pragma once

#include <cstring>
#include <string>

#include "dataengine/FieldTable.h"

class CFieldFiller : public CFieldVisitor {
public:
    int next = 1;

    void Signed(const char* key, int& value, unsigned) override
    {
        // Counts stay within their arrays; an address type of 1 keeps passwords plain and is
        // what the online readers give back.
        if (std::strcmp(key, "len") == 0) value = 2;
        else if (std::strcmp(key, "Type_ID") == 0) value = 1;
        else value = (next++ % 100) + 1;
    }
    void Unsigned(const char* key, DWORD& value, unsigned flags) override
    {
        int v = 0;
        Signed(key, v, flags);
        value = static_cast<DWORD>(v);
    }
    void Text(const char*, CString& value, unsigned) override { value.Format("t%d", next++); }
    void Fixed(const char*, char* value, int size, unsigned) override
    {
        std::snprintf(value, static_cast<size_t>(size), "f%d", next++);
    }
    void Ticket(const char*, char* value) override { std::memcpy(value, "0123456789abcdef", 16); }
    void Truth(const char*, int& value) override { value = 1; }
    void Tagged(const char*, sTaggedValue& value) override
    {
        value.tag = 1 + next % 2;
        value.number = next;
        value.text.Format("g%d", next++);
    }
    void Time(const char*, CDateTime& value) override { value.Parse("2024-02-29 13:14:15"); }
    bool Has(const char*) override { return true; }
    bool BeginObject(const char*, unsigned) override { return true; }
    void EndObject() override {}
    bool BeginArray(const char*, int& count, int capacity) override
    {
        if (count > capacity) count = capacity;
        return count > 0;
    }
    void BeginEntry(int) override {}
    bool HasEntry(int) override { return true; }
    void EndEntry() override {}
    void EndArray() override {}
    bool IsReader() const override { return true; }  // fields are set, as by a reader
};
