/*
 * Builds the records a fetch would hand to the panels from short tables of test values, and finds
 * click points and window positions. Totals and tasks are returned by value, while an items record
 * is allocated and belongs to the caller until it is added to a CItemRecords.
 */
#include "PanelTestSupport_win.h"

#include <cstring>

sGetTotalResponse MakeTotals(const std::vector<TotalsEntry>& entries, int len)
{
    sGetTotalResponse totals;
    // A negative len takes the entry count; another value is stored as given, so a test can state
    // a length that differs from the entries filled.
    totals.len = static_cast<BYTE>(len < 0 ? entries.size() : static_cast<size_t>(len));
    for (size_t n = 0; n < entries.size() && n < 16; ++n) {
        sRewardTotal& entry = totals.i[n];
        entry.cid = entries[n].cid;
        entry.total = entries[n].total;
        entry.accepttype = entries[n].acceptType;
        entry.remarktype = entries[n].remarkType;
        std::strncpy(entry.award, entries[n].award, sizeof entry.award - 1);
        std::strncpy(entry.unit, entries[n].unit, sizeof entry.unit - 1);
        std::strncpy(entry.title, entries[n].title, sizeof entry.title - 1);
    }
    return totals;
}

sGetItemResponse* MakeItems(int type, const std::vector<ItemEntry>& items)
{
    auto* record = new sGetItemResponse;
    record->len = static_cast<BYTE>(items.size());
    for (size_t n = 0; n < items.size() && n < 16; ++n) {
        sRewardItem& item = record->i[n];
        item.id = items[n].id;
        item.type = type;
        item.count = items[n].count;
        // Each item is 3600 later than the one before, so times differ and rise in list order.
        item.time = 1718000000u + static_cast<DWORD>(n) * 3600u;
        std::strncpy(item.detail, items[n].detail, sizeof item.detail - 1);
    }
    return record;
}

CItemRecords::~CItemRecords()
{
    for (int n = 0; n < m_records.GetCount(); ++n) delete m_records[n];
}

sTaskAttrib MakeTask(DWORD id, DWORD taskClass, int status, const char* text, BYTE claimed)
{
    sTaskAttrib task;
    task.taskid = id;
    task.taskclass = taskClass;
    task.status = status;
    task.restraintnum = 5;
    // A done task counts 5 of 5, any other 1 of 5.
    task.completednum = status == 2 ? 5 : 1;
    task.isgetaward = claimed;
    task.awardtype = 1;
    task.awardnumber = 500;
    task.taskdes = text;
    return task;
}

POINT Centre(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

int TopInParent(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    POINT corner{rect.left, rect.top};
    ::ScreenToClient(::GetParent(window), &corner);
    // Negative once the window is scrolled above its parent's top edge.
    return corner.y;
}
