/*
 * Checks that the array keeps its elements and fills new ones with empty values as its size
 * changes, and that bad indexes and sizes throw instead of touching memory.
 */
#include <gtest/gtest.h>

#include "platform/Array.h"
#include "platform/CString.h"
#include "platform/Types.h"

namespace {

// True only for CInvalidArgException, which it also releases; another exception type passes
// through and fails the test.
template <class F>
bool ThrowsInvalidArg(F&& f)
{
    try {
        f();
    } catch (CInvalidArgException* e) {
        e->Delete();
        return true;
    }
    return false;
}

TEST(Array, GrowsShrinksAndRefusesIndexesOutsideIt)
{
    CArray<DWORD> values;
    EXPECT_EQ(values.GetData(), nullptr);
    EXPECT_EQ(values.Add(7), 0);
    EXPECT_EQ(values.Add(8), 1);
    values.SetSize(4);
    EXPECT_EQ(values.GetSize(), 4);
    EXPECT_EQ(values[1], 8u);
    EXPECT_EQ(values[3], 0u);  // new elements are zero
    values.RemoveAt(0, 2);
    EXPECT_EQ(values.GetCount(), 2);

    // One below the start, the first index past the two remaining elements, and one far beyond.
    for (int index : {-1, 2, 1000}) {
        EXPECT_TRUE(ThrowsInvalidArg([&] { values.GetAt(index); })) << index;
        EXPECT_TRUE(ThrowsInvalidArg([&] { values.ElementAt(index) = 1; })) << index;
    }
    // Index 1 is valid, but two elements from there would pass the end of an array of two.
    EXPECT_TRUE(ThrowsInvalidArg([&] { values.RemoveAt(1, 2); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { values.SetSize(-1); }));

    CArray<CString> texts;
    texts.Add("a");
    texts.SetSize(2);
    EXPECT_EQ(texts[0], "a");
    EXPECT_TRUE(texts[1].IsEmpty());
    texts.RemoveAll();
    EXPECT_TRUE(texts.IsEmpty());
}

}  // namespace
