// The probe's command line: the tail that is the user id, and the report mode.
#include <gtest/gtest.h>

#include "graphicsprobe/ProbeCommandLine.h"

namespace {

using namespace graphicsprobe;

// Only the blanks before the tail are dropped: "12 345  " keeps its inner and trailing spaces, and
// quotes in the tail stay. A closing quote ends the program name even with no blank after it,
// while an unclosed one swallows the whole line.
TEST(ProbeCommandLine, TailAfterTheProgramName)
{
    const struct {
        const char* line;
        const char* tail;
    } cases[] = {
        {"Ferrolynde.exe 12345", "12345"},
        {"\"C:\\Program Files\\Hall\\Ferrolynde.exe\" 12345", "12345"},
        {"\"C:\\Program Files\\Hall\\Ferrolynde.exe\"12345", "12345"},
        {"Ferrolynde.exe \t  12 345  ", "12 345  "},
        {"Ferrolynde.exe", ""},
        {"\"C:\\unclosed quote 12345", ""},
        {"Ferrolynde.exe \"quoted id\"", "\"quoted id\""},
        {"", ""},
    };
    for (const auto& row : cases)
        EXPECT_STREQ(row.tail, CommandLineTail(row.line)) << row.line;
    // A null line counts as an empty one.
    EXPECT_STREQ("", CommandLineTail(nullptr));
}

// The word counts only at the very start and before a space or the end; a leading space, a tab
// after it or a longer word makes the whole tail the id. One space is removed, so two spaces leave
// " 12345".
TEST(ProbeCommandLine, ReportModeOnlyWithItsWord)
{
    const struct {
        const char* tail;
        bool reportMode;
        const char* userId;
    } cases[] = {
        {"12345", false, "12345"},
        {"12 345", false, "12 345"},
        {"", false, ""},
        {"--graphics-report 12345", true, "12345"},
        {"--graphics-report 12 345 ", true, "12 345 "},
        {"--graphics-report  12345", true, " 12345"},
        {"--graphics-report", true, ""},
        {"--graphics-reports 1", false, "--graphics-reports 1"},
        {"--graphics-report\t1", false, "--graphics-report\t1"},
        {" --graphics-report 1", false, " --graphics-report 1"},
    };
    for (const auto& row : cases) {
        const ProbeStart start = ParseProbeTail(row.tail);
        EXPECT_EQ(row.reportMode, start.reportMode) << row.tail;
        EXPECT_STREQ(row.userId, start.userId) << row.tail;
    }
}

TEST(ProbeCommandLine, ReportTailCarriesTheUserIdUnchanged)
{
    // The last id itself starts with the report-mode word: only the added word is taken off, so
    // the id comes back whole. The empty id covers a tail that ends in the separating space.
    for (const char* userId : {"12345", "12 345", "", "\"x\" y", "--graphics-report 9"}) {
        const CString line = CString("\"C:\\a b\\Ferrolynde.exe\" ") + BuildReportTail(userId);
        const ProbeStart start = ParseProbeTail(CommandLineTail(line));
        EXPECT_TRUE(start.reportMode) << userId;
        EXPECT_STREQ(userId, start.userId) << userId;
    }
}

}  // namespace
