// The tab strip's bookkeeping: what each operation selects, removes and tells its owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TabStrip.h"

namespace {

// Records what the strip asks of its view, and keeps the view's own list of tabs beside it.
class CRecordingView : public ITabStripView {
public:
    void OnTabAdded(int index) override { tabs.insert(tabs.begin() + index, next++); }
    void OnTabRemoved(int index) override { tabs.erase(tabs.begin() + index); }
    void LayOutTabs() override {}
    void SetTabSelected(int index, bool selected) override
    {
        if (selected) bold = tabs[index];
        else if (bold == tabs[index]) bold = -1;
    }
    void MoveHighlight(int index) override { highlight = index; }
    void SendSelected(int type, int indexInType) override { messages += "1214(" + Pair(type, indexInType) + ") "; }
    void SendClosed(int type, int indexInType) override { messages += "1215(" + Pair(type, indexInType) + ") "; }

    static std::string Pair(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }

    std::vector<int> tabs;  // an id per tab control, in strip order
    int next = 0;
    int bold = -1;          // the control shown selected
    int highlight = -1;     // the index the highlight lies under
    std::string messages;
};

struct Fixture {
    CRecordingView view;
    CTabStrip strip{view};
    // The strip and its view agree: the selected control is bold and highlighted.
    void ExpectSelected(int index)
    {
        EXPECT_EQ(index, strip.GetSelected());
        EXPECT_EQ(index, view.highlight);
        ASSERT_GE(index, 0);
        EXPECT_EQ(view.tabs[index], view.bold);
    }
};

TEST(TabStrip, AddingSelectsWithoutTellingAndAnExistingTypeIsSelected)
{
    Fixture f;
    EXPECT_TRUE(f.strip.AddTab(TAB_HOME));
    EXPECT_TRUE(f.strip.AddTab(TAB_ROOM_LIST));
    f.ExpectSelected(1);
    EXPECT_EQ("", f.view.messages);
    // The home tab exists: selected and notified, nothing added.
    EXPECT_FALSE(f.strip.AddTab(TAB_HOME));
    EXPECT_EQ(2, f.strip.GetCount());
    f.ExpectSelected(0);
    EXPECT_EQ("1214(1,0) ", f.view.messages);
    // Already selected: no message.
    EXPECT_FALSE(f.strip.AddTab(TAB_HOME));
    EXPECT_EQ("1214(1,0) ", f.view.messages);
}

TEST(TabStrip, FindCountAndIndexInType)
{
    Fixture f;
    f.strip.AddTab(TAB_HOME);
    f.strip.AddTab(12);
    f.strip.AddTab(TAB_DETAIL);
    EXPECT_EQ(2, f.strip.FindTab(TAB_DETAIL));
    EXPECT_EQ(0, f.strip.FindTab(TAB_ROOM_LIST));  // none: the home tab
    EXPECT_EQ(1, f.strip.CountTabs(12));
    EXPECT_EQ(0, f.strip.CountTabs(TAB_ROOM_LIST));
    EXPECT_EQ(0, f.strip.IndexInType(2));
    EXPECT_EQ(0, f.strip.GetType(9));
}

TEST(TabStrip, SelectIgnoresIndexesOutOfRange)
{
    Fixture f;
    f.strip.AddTab(TAB_HOME);
    f.strip.SelectTab(1, true, false);
    f.strip.SelectTab(-1, true, false);
    EXPECT_EQ("", f.view.messages);
    f.strip.SelectTab(0, true, false);  // not skipped: told again
    EXPECT_EQ("1214(1,0) ", f.view.messages);
}

// Removal: the selection lands on the right tab by its index after the removal, and the owner
// is told what to show and what closed, in that order.
TEST(TabStrip, RemovalTable)
{
    const struct {
        const char* name;
        std::vector<int> types;  // after the home tab
        int selectBefore;
        int remove;
        bool notify;
        std::vector<int> typesAfter;
        int selectedAfter;
        const char* messages;
    } rows[] = {
        {"selected detail, room list before it", {2, 3}, 2, 2, true, {1, 2}, 1, "1214(2,0) 1215(3,0) "},
        {"selected detail, room list after it", {3, 2}, 1, 1, true, {1, 2}, 1, "1214(2,0) 1215(3,0) "},
        {"selected detail, no room list", {3}, 1, 1, true, {1}, 0, "1214(1,0) 1215(3,0) "},
        {"selected room list itself", {2}, 1, 1, true, {1}, 0, "1214(1,0) 1215(2,0) "},
        {"unselected before the selected", {2, 3}, 2, 1, true, {1, 3}, 1, "1214(3,0) 1215(2,0) "},
        {"unselected after the selected", {2, 3}, 1, 2, true, {1, 2}, 1, "1214(2,0) 1215(3,0) "},
        {"last tab, without notification", {2, 3}, 0, 2, false, {1, 2}, 0, "1214(1,0) "},
        {"a room tab with notification only tells", {2, 15}, 2, 2, true, {1, 2, 15}, 2, "1215(15,0) "},
        {"a room tab without notification goes", {2, 15}, 2, 2, false, {1, 2}, 1, "1214(2,0) "},
        {"the home tab stays", {2}, 1, 0, true, {1, 2}, 1, ""},
        {"past the end", {2}, 1, 2, true, {1, 2}, 1, ""},
        {"negative", {2}, 1, -1, true, {1, 2}, 1, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        f.strip.AddTab(TAB_HOME);
        for (int type : row.types) f.strip.AddTab(type);
        f.strip.SelectTab(row.selectBefore, false, false);
        f.strip.RemoveTab(row.remove, row.notify);
        std::vector<int> types;
        for (int i = 0; i < f.strip.GetCount(); ++i) types.push_back(f.strip.GetType(i));
        EXPECT_EQ(row.typesAfter, types);
        EXPECT_EQ(static_cast<size_t>(f.strip.GetCount()), f.view.tabs.size());
        f.ExpectSelected(row.selectedAfter);
        EXPECT_EQ(row.messages, f.view.messages);
    }
}

TEST(TabStrip, CaptionsCutAtEightBytesWithoutSplittingACharacter)
{
    const struct {
        const char* text;
        const char* shown;
        bool cut;
    } rows[] = {
        {"12345678", "12345678", false},
        {"123456789", "12345678..", true},
        {"\xd3\xce\xcf\xb7\xb4\xf3\xcc\xfc", "\xd3\xce\xcf\xb7\xb4\xf3\xcc\xfc", false},     // four characters, 8 bytes
        {"1\xd3\xce\xcf\xb7\xb4\xf3\xcc\xfc", "1\xd3\xce\xcf\xb7\xb4\xf3..", true},           // the fourth would be cut
        {"", "", false},
    };
    for (const auto& row : rows) {
        bool cut = !row.cut;
        EXPECT_EQ(row.shown, MakeTabCaption(row.text, cut)) << row.text;
        EXPECT_EQ(row.cut, cut);
    }
    bool cut = true;
    EXPECT_EQ("", MakeTabCaption(nullptr, cut));
    EXPECT_FALSE(cut);
}

}  // namespace
