// The framework's small support types.
//   CStdString, CStdPtrArray, CStdStringHash
#pragma once

#include <vector>

#include "platform/CString.h"
#include "ui/UITypes.h"

// GBK byte string; compared byte-wise and case-sensitively.
class CStdString : public CString {
public:
    CStdString() = default;
    CStdString(const char* text) : CString(text) {}
    CStdString(const char* text, int length) : CString(text, length) {}
    CStdString(const CString& text) : CString(text) {}
    CStdString& operator=(const char* text)
    {
        CString::operator=(text);
        return *this;
    }
    CStdString& operator=(const CString& text)
    {
        CString::operator=(text);
        return *this;
    }

    // Expands %{n} tokens in the format, then formats into at most 1024 characters.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Replaces every %{digits} with that string resource (up to 255 characters) of the
    // framework's string module; a "%{" not followed by digits and "}" stays as it is.
    void ProcessResourceTokens();
    // The same replacement with a loader of one's own.
    static CStdString ReplaceResourceTokens(const char* text, CStdString (*load)(UINT id));
};

// Growable array of pointers it does not own; an empty array starts with 11 slots and the
// capacity doubles.
class CStdPtrArray {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    bool Add(void* item);
    bool InsertAt(int index, void* item);
    bool Remove(int index);  // closes the gap
    int Find(const void* item) const;
    void* GetAt(int index) const;  // null out of range
    void* operator[](int index) const { return GetAt(index); }
    void Empty() { m_items.clear(); }

private:
    std::vector<void*> m_items;
};

// String-keyed table of pointers in 83 buckets; owns its keys, not its values.
class CStdStringHash {
public:
    static const UINT kBuckets = 83;
    // h = h * 33 + byte over the key's bytes from the last to the first (bytes signed).
    static UINT HashKey(const char* key);

    bool Insert(const char* key, void* value);  // false when the key exists
    void* Find(const char* key) const;
    bool Remove(const char* key);
    int GetSize() const { return m_count; }
    // Visits every value (in bucket order).
    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (const auto& bucket : m_buckets)
            for (const auto& item : bucket) visit(item.key, item.value);
    }
    void RemoveAll();

private:
    struct Item {
        CStdString key;
        void* value;
    };
    std::vector<Item> m_buckets[kBuckets];
    int m_count = 0;
};
