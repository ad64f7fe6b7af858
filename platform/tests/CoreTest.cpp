/*
 * Checks four basic pieces of the platform layer: GUID creation and text, exceptions thrown as
 * pointers, the recursive lock, and cutting GBK text. The tests share no state and can run in any
 * order. The lock tests start threads of their own and join them before reading the results.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/CriticalSection.h"
#include "platform/Exceptions.h"
#include "platform/Guid.h"
#include "platform/Gbk.h"

namespace {

TEST(Guid, NewGuidsDifferAndRoundTripThroughText)
{
    const GUID a = platform::CreateGuid();
    const GUID b = platform::CreateGuid();
    EXPECT_NE(a, b);
    const CString text = platform::GuidToString(a);
    // 32 hex digits, four hyphens and two braces.
    EXPECT_EQ(text.GetLength(), 38);
    GUID back{};
    ASSERT_TRUE(platform::GuidFromString(text, back));
    EXPECT_EQ(back, a);
    // Braces may be left out and lower case is accepted, but the text written back has braces and
    // upper case. An opening brace without its closing one is refused, as is a digit beyond F.
    EXPECT_TRUE(platform::GuidFromString("00112233-4455-6677-8899-aabbccddeeff", back));
    EXPECT_EQ(platform::GuidToString(back), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
    EXPECT_FALSE(platform::GuidFromString("{00112233-4455-6677-8899-aabbccddeeff", back));
    EXPECT_FALSE(platform::GuidFromString("00112233-4455-6677-8899-aabbccddeeg0", back));
}

TEST(Exceptions, AreThrownAsPointersAndDeleted)
{
    try {
        AfxThrowMemoryException();
    } catch (CException* e) {
        EXPECT_NE(dynamic_cast<CMemoryException*>(e), nullptr);
        e->Delete();  // the shared object survives this
    }
    // Throws again after the Delete above, which shows that the exception can still be used, and
    // catches it by its derived pointer type.
    try {
        AfxThrowMemoryException();
    } catch (CMemoryException* e) {
        e->Delete();
    }
    try {
        AfxThrowUserException();
    } catch (CException* e) {
        EXPECT_NE(dynamic_cast<CUserException*>(e), nullptr);
        e->Delete();
    }
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads)
{
    CCriticalSection section;
    int counter = 0;
    auto work = [&] {
        for (int i = 0; i < 10000; ++i) {
            CSingleLock outer(&section, TRUE);
            // The second lock by the same thread would hang here if the section were not
            // recursive.
            CSingleLock inner(&section, TRUE);
            // A plain int on purpose: without exclusion between the threads, increments could be
            // lost and the total fall short of 2 x 10000.
            ++counter;
        }
    };
    std::thread t1(work), t2(work);
    t1.join();
    t2.join();
    EXPECT_EQ(counter, 20000);
}

TEST(CriticalSection, TryLockFailsOnlyWhileAnotherThreadHoldsIt)
{
    CCriticalSection section;
    CSingleLock held(&section, TRUE);
    {
        CSingleLock again(&section);
        EXPECT_TRUE(again.TryLock());  // the holder itself takes it again
    }
    // Starts as TRUE, so the refusal has to come from the thread's TryLock.
    BOOL taken = TRUE;
    std::thread([&] {
        CSingleLock other(&section);
        taken = other.TryLock();
    }).join();
    EXPECT_FALSE(taken);
    held.Unlock();
    std::thread([&] {
        CSingleLock other(&section);
        taken = other.TryLock();
        EXPECT_TRUE(other.IsLocked());
    }).join();
    EXPECT_TRUE(taken);
}

TEST(Gbk, CutsNeverSplitACharacter)
{
    // The two-byte character fills offsets 1 and 2. A cut at 2 would split it and moves back to 1,
    // a cut at 3 falls on a boundary and stays, and 9 is limited to the length 4.
    const char text[] = "a\xD6\xD0" "b";
    EXPECT_EQ(platform::SafeCut(text, 4, 2), 1);
    EXPECT_EQ(platform::SafeCut(text, 4, 3), 3);
    EXPECT_EQ(platform::SafeCut(text, 4, 9), 4);
}

}  // namespace
