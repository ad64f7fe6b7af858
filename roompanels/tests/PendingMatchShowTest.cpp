// Match records collapsed into one showing: the latest list that was replaced, the latest
// rules page with a match id, and one request for a showing per burst.
#include "PendingMatchShow.h"

#include <gtest/gtest.h>

namespace {

using roompanels::MatchInfo;
using roompanels::PendingMatchShow;

MatchInfo Record(uint32_t roomId, const char* matchId, bool replacesList, std::vector<const char*> names = {})
{
    MatchInfo info;
    info.roomId = roomId;
    info.matchId = matchId;
    info.replacesList = replacesList;
    for (const char* name : names) info.entries.push_back({name, 1});
    return info;
}

std::vector<std::string> Names(const PendingMatchShow::Show& show)
{
    std::vector<std::string> names;
    for (const auto& entry : show.entries) names.push_back(entry.name);
    return names;
}

TEST(PendingMatchShow, ABurstAsksForOneShowingOfTheLatest)
{
    PendingMatchShow pending;
    EXPECT_FALSE(pending.Pending());
    EXPECT_TRUE(pending.Add(Record(259001, "A", true, {"a1", "a2"})));
    for (int i = 0; i < 10000; ++i) EXPECT_FALSE(pending.Add(Record(259001, "B", true, {"b"}))) << i;
    EXPECT_FALSE(pending.Add(Record(259002, "C", true, {"c1", "c2", "c3"})));
    EXPECT_TRUE(pending.Pending());
    const PendingMatchShow::Show show = pending.Take();
    EXPECT_TRUE(show.replaceList);
    EXPECT_EQ((std::vector<std::string>{"c1", "c2", "c3"}), Names(show));
    EXPECT_TRUE(show.setRules);
    EXPECT_EQ("C", show.matchId);
    EXPECT_EQ(259002u, show.roomId);
    // Taken: nothing pending, and the next record asks again.
    EXPECT_FALSE(pending.Pending());
    EXPECT_TRUE(pending.Add(Record(259002, "C", false)));
}

// A record that carries no list, or no match id, leaves what the records before it asked for.
TEST(PendingMatchShow, WhatALaterRecordDoesNotCarryIsKept)
{
    const struct {
        const char* label;
        std::vector<MatchInfo> records;
        bool replaceList;
        std::vector<std::string> names;
        bool setRules;
        const char* matchId;
        uint32_t roomId;
    } cases[] = {
        {"a list, then a record without one", {Record(1001, "A", true, {"x"}), Record(1002, "B", false)}, true, {"x"},
         true, "B", 1002},
        {"a list emptied by the last record", {Record(1001, "A", true, {"x"}), Record(1001, "A", true)}, true, {},
         true, "A", 1001},
        {"a match id, then an empty one", {Record(1001, "A", true, {"x"}), Record(1002, "", true, {"y"})}, true, {"y"},
         true, "A", 1001},
        {"no list and no match id", {Record(1001, "", false), Record(1002, "", false)}, false, {}, false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PendingMatchShow pending;
        for (const MatchInfo& record : c.records) pending.Add(record);
        const PendingMatchShow::Show show = pending.Take();
        EXPECT_EQ(c.replaceList, show.replaceList);
        EXPECT_EQ(c.names, Names(show));
        EXPECT_EQ(c.setRules, show.setRules);
        EXPECT_EQ(c.matchId, show.matchId);
        EXPECT_EQ(c.roomId, show.roomId);
    }
}

}  // namespace
