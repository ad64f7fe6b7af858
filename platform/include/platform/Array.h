// CArray: the framework's growable array of values (numbers, bytes, texts), as the exported
// game message classes hold their lists. Header only.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Object.h"

// An index outside 0 to size - 1 throws CInvalidArgException, as the framework's release
// build does; memory that cannot be had throws the memory exception. Not copyable, as in the
// framework: a class holding one has no implicit copy.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;
    ~CArray() override = default;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_data.empty(); }

    // New elements are value-initialised (zero for numbers, empty for texts).
    void SetSize(int size)
    {
        if (size < 0) AfxThrowInvalidArgException();
        Guard([&] { m_data.resize(static_cast<size_t>(size)); });
    }
    void RemoveAll() { m_data.clear(); }

    const TYPE& GetAt(int index) const { return m_data[Checked(index)]; }
    void SetAt(int index, ARG_TYPE element) { m_data[Checked(index)] = element; }
    TYPE& ElementAt(int index) { return m_data[Checked(index)]; }
    const TYPE& ElementAt(int index) const { return m_data[Checked(index)]; }
    TYPE& operator[](int index) { return ElementAt(index); }
    const TYPE& operator[](int index) const { return GetAt(index); }
    // The elements in place; null while the array is empty.
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }

    // Appends a copy of element; returns its index.
    int Add(ARG_TYPE element)
    {
        Guard([&] { m_data.push_back(element); });
        return GetUpperBound();
    }
    // Removes count elements from index; a range outside the array throws.
    void RemoveAt(int index, int count = 1)
    {
        if (index < 0 || count < 0 || count > GetSize() - index) AfxThrowInvalidArgException();
        m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
    }

private:
    size_t Checked(int index) const
    {
        if (index < 0 || index >= GetSize()) AfxThrowInvalidArgException();
        return static_cast<size_t>(index);
    }
    template <class F>
    static void Guard(F&& grow)
    {
        try {
            grow();
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        } catch (const std::length_error&) {
            AfxThrowMemoryException();
        }
    }

    std::vector<TYPE> m_data;
};
