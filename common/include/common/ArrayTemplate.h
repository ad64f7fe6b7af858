// CArrayTemplate: the libraries' growable array of values (room groups, hall tabs, tree nodes,
// task records), header-only so every library carries its own instances.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/Exceptions.h"
#include "platform/Object.h"

// Plain values (pointers, numbers, plain records) are handled as raw bytes and the slots that
// are not in use stay zeroed. Other records (holding a CString, say) are constructed, moved
// and destroyed one by one, and only the slots in use hold live objects.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArrayTemplate : public CObject {
public:
    CArrayTemplate() = default;
    ~CArrayTemplate() override
    {
        if constexpr (!kPlain) std::destroy(m_pData, m_pData + m_nElementCount);
        ::operator delete(m_pData);
    }
    CArrayTemplate(const CArrayTemplate&) = delete;
    CArrayTemplate& operator=(const CArrayTemplate&) = delete;

    // Number of elements in use.
    int GetCount() const { return m_nElementCount; }
    bool IsEmpty() const { return m_nElementCount == 0; }
    // The elements in use, for reading in place; null while nothing was ever allocated.
    TYPE* GetData() { return m_pData; }
    const TYPE* GetData() const { return m_pData; }

    // The element at index; an index outside 0 to count - 1 throws CInvalidArgException.
    TYPE& ElementAt(int index)
    {
        CheckIndex(index);
        return m_pData[index];
    }
    const TYPE& ElementAt(int index) const
    {
        CheckIndex(index);
        return m_pData[index];
    }
    TYPE& operator[](int index) { return ElementAt(index); }
    const TYPE& operator[](int index) const { return ElementAt(index); }

    // Appends a copy of element; returns its index.
    int Add(ARG_TYPE element)
    {
        const int index = m_nElementCount;
        SetAtGrow(index, element);
        return index;
    }

    // Stores element at index, growing the array first when index is at or past the count.
    void SetAtGrow(int index, ARG_TYPE element)
    {
        if (index < 0) AfxThrowInvalidArgException();
        // index + 1 must still be a count.
        if (index >= kMaxCount) AfxThrowMemoryException();
        // Copied first: element may be one of this array's own, which growing would move.
        TYPE value(element);
        if (index >= m_nElementCount) SetSize(index + 1);
        m_pData[index] = std::move(value);
    }

    // Inserts n copies of element at index; past the count, the gap holds empty elements.
    void InsertAt(int index, ARG_TYPE element, int n = 1)
    {
        if (index < 0 || n <= 0) AfxThrowInvalidArgException();
        TYPE value(element);
        const int count = m_nElementCount;
        if (index < count) {
            if (n > kMaxCount - count) AfxThrowMemoryException();
            SetSize(count + n);
            OpenGap(index, n, count);
        } else {
            if (n > kMaxCount - index) AfxThrowMemoryException();
            SetSize(index + n);
        }
        for (int i = index; i < index + n; ++i) m_pData[i] = value;
    }

    // Removes n elements from index; index < 0, n < 0 or index + n > count throws.
    void RemoveAt(int index, int n = 1)
    {
        if (index < 0 || n < 0 || n > m_nElementCount - index) AfxThrowInvalidArgException();
        const int after = m_nElementCount - index - n;
        if (n == 0) return;
        if constexpr (kPlain) {
            // The vacated slots keep their bytes; growing zeroes them again before they are seen.
            std::memmove(static_cast<void*>(m_pData + index), m_pData + index + n, after * sizeof(TYPE));
        } else {
            std::move(m_pData + index + n, m_pData + m_nElementCount, m_pData + index);
            Destroy(index + after, m_nElementCount);
        }
        m_nElementCount -= n;
    }

    // Drops every element; the buffer stays for the next ones.
    void RemoveAll()
    {
        Destroy(0, m_nElementCount);
        m_nElementCount = 0;
    }

    // Sets the count to n: new elements are empty (zeroed), dropped ones are cleared.
    void SetSize(int n)
    {
        if (n < 0) AfxThrowInvalidArgException();
        AllocMemory(n);
        if (n < m_nElementCount) {
            Destroy(n, m_nElementCount);
        } else if (n > m_nElementCount) {
            Construct(m_nElementCount, n);
        }
        m_nElementCount = n;
    }

    // Makes room for n elements: below that, a new buffer of n slots plus the grow step (or,
    // when that is 0, count / 8 between 4 and 1024), holding the elements in use.
    void AllocMemory(int n)
    {
        if (n <= m_nMaxCount) return;
        int step = m_nGrowCount;
        if (step == 0) step = m_nElementCount / 8 < 4 ? 4 : (m_nElementCount / 8 > 1024 ? 1024 : m_nElementCount / 8);
        if (n > kMaxCount - step) AfxThrowMemoryException();
        const int capacity = n + step;
        TYPE* data = static_cast<TYPE*>(::operator new(sizeof(TYPE) * static_cast<size_t>(capacity), std::nothrow));
        if (!data) AfxThrowMemoryException();
        if constexpr (kPlain) {
            if (m_nElementCount) std::memcpy(static_cast<void*>(data), m_pData, m_nElementCount * sizeof(TYPE));
            std::memset(static_cast<void*>(data + m_nElementCount), 0, (capacity - m_nElementCount) * sizeof(TYPE));
        } else {
            try {
                std::uninitialized_move(m_pData, m_pData + m_nElementCount, data);
            } catch (...) {
                ::operator delete(data);
                throw;
            }
            std::destroy(m_pData, m_pData + m_nElementCount);
        }
        ::operator delete(m_pData);
        m_pData = data;
        m_nMaxCount = capacity;
    }

protected:
    static constexpr bool kPlain =
        std::is_trivially_copyable<TYPE>::value && std::is_trivially_default_constructible<TYPE>::value;
    static constexpr int kMaxCount = static_cast<int>(
        (static_cast<size_t>(0x7FFFFFFF) < SIZE_MAX / sizeof(TYPE)) ? 0x7FFFFFFF : SIZE_MAX / sizeof(TYPE));
    static_assert(alignof(TYPE) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "elements need no extra alignment");

    void CheckIndex(int index) const
    {
        if (index < 0 || index >= m_nElementCount) AfxThrowInvalidArgException();
    }

    // Slots [first, last) become empty live elements (all capacity slots are zeroed already
    // for plain values, except those a RemoveAt left behind).
    void Construct(int first, int last)
    {
        if constexpr (kPlain) {
            std::memset(static_cast<void*>(m_pData + first), 0, (last - first) * sizeof(TYPE));
        } else {
            for (int i = first; i < last; ++i) new (static_cast<void*>(m_pData + i)) TYPE();
        }
    }

    // Slots [first, last) stop being in use: zeroed for plain values, destroyed otherwise.
    void Destroy(int first, int last)
    {
        if (first >= last) return;
        if constexpr (kPlain) {
            std::memset(static_cast<void*>(m_pData + first), 0, (last - first) * sizeof(TYPE));
        } else {
            std::destroy(m_pData + first, m_pData + last);
        }
    }

    // After SetSize(count + n): the elements from index move up by n and the n opened slots
    // are emptied.
    void OpenGap(int index, int n, int count)
    {
        if constexpr (kPlain) {
            std::memmove(static_cast<void*>(m_pData + index + n), m_pData + index, (count - index) * sizeof(TYPE));
            std::memset(static_cast<void*>(m_pData + index), 0, n * sizeof(TYPE));
        } else {
            std::move_backward(m_pData + index, m_pData + count, m_pData + count + n);
            for (int i = index; i < index + n; ++i) m_pData[i] = TYPE();
        }
    }

    TYPE* m_pData = nullptr;    // the buffer, null while empty
    int m_nMaxCount = 0;        // slots in the buffer
    int m_nGrowCount = 0;       // slots added beyond a requested size; 0 = automatic
    int m_nElementCount = 0;    // elements in use
};
