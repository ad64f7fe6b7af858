// The flat JSON body form: conversions of JSON values into record fields, the exact text the
// families write, and the reader and writer that walk a record's field table.
//   JsonToSigned, JsonToUnsigned, JsonToText, JsonToTruth, WriteJsonText, ParseJsonBody,
//   CJsonFieldReader, CJsonFieldWriter
#pragma once

#include <string>
#include <vector>

#include <json/value.h>

#include "dataengine/Api.h"
#include "dataengine/FieldTable.h"

class CBuffer;

// Conversions of a member (null pointer: missing) into a field. Missing or null gives 0 or
// the empty text; a value the field cannot take gives false and leaves out as it was.
QUILLAREST_API bool JsonToSigned(const Json::Value* member, int& out);
QUILLAREST_API bool JsonToUnsigned(const Json::Value* member, DWORD& out);
QUILLAREST_API bool JsonToText(const Json::Value* member, CString& out);
// 1 for true, a nonzero number, a non-empty string, array or object; else 0. Never fails.
QUILLAREST_API int JsonToTruth(const Json::Value* member);

// The compact text: no blanks, members in ascending byte order of their keys, the JSON
// escapes for '"', '\\', BS, FF, LF, CR, TAB, "\u00XX" for the other control bytes, every
// other byte as it is (a double-byte character whole, its second byte never escaped), and one
// line feed at the end.
QUILLAREST_API void WriteJsonText(const Json::Value& value, std::string& out);

// Parses length bytes of GBK as JSON (comments allowed); strings keep the body's bytes, a
// double-byte character whose second byte is 0x5C included. False when they do not parse or
// when the top level is neither an object nor null. Nothing is thrown.
QUILLAREST_API bool ParseJsonBody(const BYTE* data, DWORD length, Json::Value& root);

// Reads a record's fields from a parsed object; the first failing conversion ends the read.
class QUILLAREST_API CJsonFieldReader : public CFieldVisitor {
public:
    explicit CJsonFieldReader(const Json::Value& root);

    void Signed(const char* key, int& value, unsigned flags = 0) override;
    void Unsigned(const char* key, DWORD& value, unsigned flags = 0) override;
    void Text(const char* key, CString& value, unsigned flags = 0) override;
    void Fixed(const char* key, char* value, int size, unsigned flags = 0) override;
    void Ticket(const char* key, char* value) override;
    void Truth(const char* key, int& value) override;
    void Tagged(const char* key, sTaggedValue& value) override;
    void Time(const char* key, CDateTime& value) override;
    bool Has(const char* key) override;
    bool BeginObject(const char* key, unsigned flags = 0) override;
    void EndObject() override;
    bool BeginArray(const char* key, int& count, int capacity) override;
    void BeginEntry(int index) override;
    bool HasEntry(int index) override;
    void EndEntry() override;
    void EndArray() override;
    bool IsReader() const override { return true; }

    // The member under key in the current object, or null.
    const Json::Value* Member(const char* key) const;

private:
    // The member when the field is to be read now (presence flags), else null with skip set.
    const Json::Value* Take(const char* key, unsigned flags, bool& skip) const;
    bool Fail();

    // The objects being read, innermost last; null stands for an absent record.
    std::vector<const Json::Value*> m_Objects;
    std::vector<const Json::Value*> m_Arrays;
};

// Sets one member per field on a value that starts null.
class QUILLAREST_API CJsonFieldWriter : public CFieldVisitor {
public:
    explicit CJsonFieldWriter(Json::Value& root);

    void Signed(const char* key, int& value, unsigned flags = 0) override;
    void Unsigned(const char* key, DWORD& value, unsigned flags = 0) override;
    void Text(const char* key, CString& value, unsigned flags = 0) override;
    void Fixed(const char* key, char* value, int size, unsigned flags = 0) override;
    void Ticket(const char* key, char* value) override;
    void Truth(const char* key, int& value) override;
    void Tagged(const char* key, sTaggedValue& value) override;
    void Time(const char* key, CDateTime& value) override;
    bool Has(const char*) override { return true; }
    bool BeginObject(const char* key, unsigned flags = 0) override;
    void EndObject() override;
    bool BeginArray(const char* key, int& count, int capacity) override;
    void BeginEntry(int index) override;
    bool HasEntry(int) override { return true; }
    void EndEntry() override;
    void EndArray() override;
    bool IsReader() const override { return false; }

private:
    Json::Value& Current() { return *m_Values.back(); }

    std::vector<Json::Value*> m_Values;
    std::vector<Json::Value*> m_Arrays;
};
