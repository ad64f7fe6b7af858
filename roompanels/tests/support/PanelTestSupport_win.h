// Records and windows for the panels' tests: the records a reward fetch hands over, a task
// list, and the row geometry a click needs.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "RewardRecords.h"
#include "TaskRecords.h"
#include "common/ArrayTemplate.h"

struct TotalsEntry {
    int cid;
    int total;
    int acceptType;
    int remarkType;
    const char* award;
    const char* unit;
    const char* title;
};
sGetTotalResponse MakeTotals(const std::vector<TotalsEntry>& entries, int len = -1);

struct ItemEntry {
    int id;
    int count;
    const char* detail;
};
// An items record of one type (owned by the caller: delete it).
sGetItemResponse* MakeItems(int type, const std::vector<ItemEntry>& items);

// The item records of a fetch; deletes them when it goes.
class CItemRecords {
public:
    ~CItemRecords();
    void Add(sGetItemResponse* record) { m_records.Add(record); }
    const CArrayTemplate<sGetItemResponse*>* Get() const { return &m_records; }

private:
    CArrayTemplate<sGetItemResponse*> m_records;
};

sTaskAttrib MakeTask(DWORD id, DWORD taskClass, int status, const char* text, BYTE claimed = 0);

// The centre of a rectangle.
POINT Centre(const RECT& rect);
// The window's top in its parent's client coordinates.
int TopInParent(HWND window);
