/*
 * Checks how CArrayTemplate grows, inserts, removes and refuses bad indexes, first with plain ints
 * and then with records that own memory. Probe opens up the raw slots and the capacity, so a test
 * can look behind the element count. Elements copies the content out through the public access,
 * and the two Throws helpers turn an exception into a bool. Tracked counts its living objects,
 * which shows whether the array constructs and destroys each record exactly once.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "common/ArrayTemplate.h"
#include "platform/CString.h"

namespace {

// Shows the slots and the capacity, which the array keeps to itself.
template <class T>
class Probe : public CArrayTemplate<T> {
public:
    // The number of slots allocated, which may be larger than GetCount().
    int Capacity() const { return this->m_nMaxCount; }
    // Reads a slot without comparing i with the count, so slots behind the last element can be
    // seen. The index must stay below Capacity().
    T Slot(int i) const { return this->m_pData[i]; }
};

template <class T>
std::vector<T> Elements(CArrayTemplate<T>& a)
{
    std::vector<T> out;
    for (int i = 0; i < a.GetCount(); ++i) out.push_back(a.ElementAt(i));
    return out;
}

// The array throws a pointer, so the handler catches a pointer and releases the object with
// Delete. An exception of another type is not caught here and fails the test that made the call.
bool ThrowsInvalidArg(const std::function<void()>& call)
{
    try {
        call();
    } catch (CInvalidArgException* e) {
        e->Delete();
        return true;
    }
    return false;
}

TEST(ArrayTemplate, GrowsByAnEighthOfTheCountBetween4And1024)
{
    // Capacity after the given number of Adds to an empty array.
    struct Row {
        int adds;
        int capacity;
    };
    // The extra room is the count before the growth divided by 8, but at least 4. The 41st add
    // finds 40 elements, 40 / 8 = 5, so the capacity becomes 41 + 5 = 46 and lasts until the 47th
    // add.
    const Row rows[] = {{1, 1 + 4},  {5, 5},   {6, 6 + 4},   {11, 11 + 4}, {35, 35},
                        {36, 36 + 4}, {40, 40}, {41, 41 + 5}, {46, 46},     {47, 47 + 5}};
    Probe<int> a;
    int adds = 0;
    for (const Row& row : rows) {
        // The counter runs on from row to row, so one array passes through all the capacities. Add
        // returns the index of the new element.
        for (; adds < row.adds; ++adds) EXPECT_EQ(a.Add(adds * 10), adds);
        EXPECT_EQ(a.Capacity(), row.capacity) << "after " << row.adds << " adds";
    }
    EXPECT_EQ(a.ElementAt(40), 400);

    Probe<int> big;
    // The array was empty, so the extra room is the minimum of 4, and 10005 is the first size that
    // must grow again.
    big.SetSize(10000);
    EXPECT_EQ(big.Capacity(), 10004);
    big.SetSize(10005);
    EXPECT_EQ(big.Capacity(), 10005 + 1024);  // 10000 / 8 is limited to 1024
}

TEST(ArrayTemplate, InsertMovesUpOrFillsTheGapWithZeros)
{
    Probe<int> a;
    for (int v : {1, 2, 3}) a.Add(v);
    a.InsertAt(1, 9, 2);
    EXPECT_EQ(Elements<int>(a), (std::vector<int>{1, 9, 9, 2, 3}));
    a.InsertAt(5, 7);
    EXPECT_EQ(Elements<int>(a), (std::vector<int>{1, 9, 9, 2, 3, 7}));
    // The count is 6 here and the index 8, so slots 6 and 7 become zeros and the count ends at 9.
    a.InsertAt(a.GetCount() + 2, 8, 1);
    EXPECT_EQ(Elements<int>(a), (std::vector<int>{1, 9, 9, 2, 3, 7, 0, 0, 8}));

    // A removed tail keeps its old values in the slots; growing into them must not bring
    // them back as elements.
    Probe<int> b;
    for (int v : {1, 2, 3, 4}) b.Add(v);
    b.RemoveAt(1, 3);
    b.InsertAt(b.GetCount() + 2, 5, 1);
    EXPECT_EQ(Elements<int>(b), (std::vector<int>{1, 0, 0, 5}));
    b.RemoveAt(1, 3);
    b.SetSize(3);
    EXPECT_EQ(Elements<int>(b), (std::vector<int>{1, 0, 0}));
}

TEST(ArrayTemplate, RemoveShrinkAndRemoveAll)
{
    Probe<int> a;
    for (int v = 1; v <= 5; ++v) a.Add(v);
    a.RemoveAt(1, 2);
    EXPECT_EQ(Elements<int>(a), (std::vector<int>{1, 4, 5}));
    // Removing zero elements is allowed and does nothing; only a negative number is refused.
    a.RemoveAt(0, 0);
    a.RemoveAt(2);
    EXPECT_EQ(Elements<int>(a), (std::vector<int>{1, 4}));

    for (int v : {6, 7, 8}) a.Add(v);
    // The count falls from 5 to 2 while the block keeps its five slots, so slots 2 to 4 can still
    // be read below.
    a.SetSize(2);
    EXPECT_EQ(a.Slot(2), 0);  // dropped slots are zeroed
    EXPECT_EQ(a.Slot(4), 0);

    // Taken before RemoveAll, to show afterwards that the same block is used again.
    const int capacity = a.Capacity();
    const int* data = a.GetData();
    a.RemoveAll();
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.Slot(0), 0);
    EXPECT_EQ(a.Slot(1), 0);
    a.Add(42);
    EXPECT_EQ(a.Capacity(), capacity);
    EXPECT_EQ(a.GetData(), data);  // no new allocation
    a.SetAtGrow(3, 9);
    EXPECT_EQ(Elements<int>(a), (std::vector<int>{42, 0, 0, 9}));
}

TEST(ArrayTemplate, BadIndexesThrowAndChangeNothing)
{
    CArrayTemplate<int> a;
    for (int v : {1, 2, 3}) a.Add(v);
    // Each call is paired with its text, because a lambda cannot be printed when a check fails.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"ElementAt(-1)", [&] { a.ElementAt(-1); }},
        {"ElementAt(count)", [&] { a.ElementAt(3); }},
        {"operator[](count)", [&] { a[3]; }},
        {"SetAtGrow(-1)", [&] { a.SetAtGrow(-1, 5); }},
        {"InsertAt(-1)", [&] { a.InsertAt(-1, 5); }},
        {"InsertAt n = 0", [&] { a.InsertAt(0, 5, 0); }},
        {"InsertAt n < 0", [&] { a.InsertAt(0, 5, -1); }},
        {"RemoveAt(-1)", [&] { a.RemoveAt(-1, 1); }},
        {"RemoveAt n < 0", [&] { a.RemoveAt(0, -1); }},
        {"RemoveAt past count", [&] { a.RemoveAt(1, 3); }},
        {"SetSize(-1)", [&] { a.SetSize(-1); }},
    };
    // All calls work on the same array, so its content is compared after each one.
    for (const auto& call : calls) {
        EXPECT_TRUE(ThrowsInvalidArg(call.second)) << call.first;
        EXPECT_EQ(Elements<int>(a), (std::vector<int>{1, 2, 3})) << call.first;
    }
    CArrayTemplate<int> empty;
    EXPECT_TRUE(ThrowsInvalidArg([&] { empty.ElementAt(0); }));
}

// Like ThrowsInvalidArg, but for the exception that reports a size that cannot be allocated.
bool ThrowsMemory(const std::function<void()>& call)
{
    try {
        call();
    } catch (CMemoryException* e) {
        e->Delete();
        return true;
    }
    return false;
}

// Indexes no int count can reach are refused before any arithmetic on them (SetAtGrow of the
// largest int overflowed its count + 1).
TEST(ArrayTemplate, IndexesPastTheLargestCountAreRefused)
{
    CArrayTemplate<int> a;
    for (int v : {1, 2, 3}) a.Add(v);
    EXPECT_TRUE(ThrowsMemory([&] { a.SetAtGrow(INT_MAX, 5); }));
    EXPECT_TRUE(ThrowsMemory([&] { a.InsertAt(INT_MAX, 5, 1); }));
    // The index is valid here; it is the new count, 3 + INT_MAX, that no int can hold.
    EXPECT_TRUE(ThrowsMemory([&] { a.InsertAt(1, 5, INT_MAX); }));
    EXPECT_EQ(Elements<int>(a), (std::vector<int>{1, 2, 3}));
}

// A record with a member that owns memory: the native build's leak and address checks catch
// a record that is copied as bytes, never destroyed or destroyed twice.
struct Tracked {
    // Every constructor adds one and the destructor takes one away. Assignment leaves the number
    // alone, since it reuses an object that already exists.
    static int live;
    CString name;
    int id = 0;
    Tracked() { ++live; }
    Tracked(const char* n, int i) : name(n), id(i) { ++live; }
    Tracked(const Tracked& o) : name(o.name), id(o.id) { ++live; }
    Tracked(Tracked&& o) noexcept : name(std::move(o.name)), id(o.id) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    Tracked& operator=(Tracked&&) noexcept = default;
    ~Tracked() { --live; }
};
int Tracked::live = 0;

std::string Long(int i) { return "a name too long to be stored inline #" + std::to_string(i); }

TEST(ArrayTemplate, RecordsWithStringsSurviveGrowthInsertionAndRemoval)
{
    {
        Probe<Tracked> a;
        for (int i = 0; i < 100; ++i) a.Add(Tracked(Long(i).c_str(), i));
        EXPECT_EQ(Tracked::live, 100);
        a.InsertAt(10, Tracked("inserted twice, and long enough for the heap", -1), 2);
        // The count is 102 by now, so three empty records fill indexes 102 to 104 and the count
        // becomes 106.
        a.InsertAt(105, Tracked("past the end", -2));
        EXPECT_EQ(a.GetCount(), 106);
        EXPECT_EQ(a[9].name, Long(9).c_str());
        EXPECT_EQ(a[10].id, -1);
        EXPECT_EQ(a[11].name, "inserted twice, and long enough for the heap");
        EXPECT_EQ(a[12].name, Long(10).c_str());
        EXPECT_EQ(a[101].name, Long(99).c_str());
        EXPECT_TRUE(a[102].name.IsEmpty());  // the gap holds empty records
        EXPECT_EQ(a[105].name, "past the end");

        // Index 0 now shows what was at 50. The two records inserted at 10 had moved that one up
        // from 48.
        a.RemoveAt(0, 50);
        EXPECT_EQ(a.GetCount(), 56);
        EXPECT_EQ(Tracked::live, 56);
        EXPECT_EQ(a[0].name, Long(48).c_str());

        // Adding one of its own elements while the array is full: the argument must be read
        // before the buffer moves.
        while (a.GetCount() < a.Capacity()) a.Add(Tracked("filler", 0));
        a.Add(a[0]);
        EXPECT_EQ(a[a.GetCount() - 1].name, Long(48).c_str());

        a.SetSize(3);
        EXPECT_EQ(Tracked::live, 3);
        a.SetSize(5);
        EXPECT_TRUE(a[4].name.IsEmpty());
        a.RemoveAll();
        EXPECT_EQ(Tracked::live, 0);
        a.Add(Tracked("again", 7));
        // Index 1 is filled with an empty record, which makes three living objects.
        a.SetAtGrow(2, Tracked("grown", 8));
        EXPECT_EQ(Tracked::live, 3);
    }
    // Checked outside the inner block, after the array's destructor has run.
    EXPECT_EQ(Tracked::live, 0);
}

}  // namespace
