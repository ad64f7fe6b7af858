// How the room lists perform, run by hand (the figures go to standard output):
//   cmake/wine-run build/win64/bin/hall_tests/Ostravine.exe --gtest_also_run_disabled_tests
//       --gtest_filter=RoomListBench.*
// ShowAnotherGame: the time to show another game of 30 rooms (rebuild, layout and paint) beside
// a bare container of the control framework given the same number of labels at the same places.
// RefreshStorm: 200 daily-match rows asked again fifty times against the local service (its web
// API's base in HALL_BENCH_WEB_API, e.g. http://127.0.0.1:PORT from
//   python3 service/hall_service.py --port 0 --web-port 0 --ready-file ready.json),
// while another thread measures how long the user-interface thread takes to answer a posted
// message; threads, handles and working set before and after.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HallTestHost_win.h"
#include "RoomContainer_win.h"
#include "host/Settings.h"
#include "platform/win/Gdi.h"
#include "ui/UIDrawUtil.h"
#include "ui/UILabel.h"

namespace {

double Now()
{
    LARGE_INTEGER frequency, counter;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Percentile(std::vector<double> values, double share)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

class CBenchGame : public tagNode_Attrib {
public:
    CBenchGame(DWORD id, int roomCount, BYTE matchState)
    {
        dwGameID = id;
        for (int i = 0; i < roomCount; ++i) {
            m_rooms.push_back(std::make_unique<tagServerItem>());
            tagServerItem& room = *m_rooms.back();
            // Every daily row asks for the one daily match the service knows.
            room.dwServerID = matchState == 8 ? 150001 : id * 1000 + static_cast<DWORD>(i + 1);
            room.strName.Format("房间 %d", i + 1);
            room.nCapacity = 300;
            room.nOnline = 20 * i;
            room.cbMatchState = matchState;
            room.strColumn2 = "底注 100";
            room.strColumn3 = "入场 1000 银子";
            rooms.Add(&room);
        }
    }
    CString* GetName(CString* out) const override
    {
        if (out) out->Format("游戏 %u", static_cast<unsigned>(dwGameID));
        return out;
    }

private:
    std::vector<std::unique_ptr<tagServerItem>> m_rooms;
};

LRESULT CALLBACK BenchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP + 7) return 0;  // the probe's message
    auto* manager = reinterpret_cast<CHostManagerUI*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    LRESULT result = 0;
    if (manager && manager->MessageHandler(message, wParam, lParam, result)) return result;
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// A window of the design size whose manager's root holds what a test puts there.
struct TBenchWindow {
    TBenchWindow()
    {
        WNDCLASSA type{};
        type.lpfnWndProc = &BenchProc;
        type.hInstance = ::GetModuleHandleA(nullptr);
        type.lpszClassName = "RoomListBenchHost";
        ::RegisterClassA(&type);
        window = ::CreateWindowExA(0, type.lpszClassName, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 728, nullptr,
                                   nullptr, type.hInstance, nullptr);
        manager = std::make_unique<CHostManagerUI>();
        manager->Init(window);
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(manager.get()));
        root = new CContainerUI;
        root->SetPos(RECT{0, 0, 1024, 728});
        manager->AttachDialog(root);
    }
    ~TBenchWindow()
    {
        ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        manager.reset();
        ::DestroyWindow(window);
    }
    void Paint() { ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

    HWND window;
    std::unique_ptr<CHostManagerUI> manager;
    CContainerUI* root;
};

TEST(RoomListBench, DISABLED_ShowAnotherGame)
{
    TBenchWindow host;
    auto* list = new CRoomContainer(::GetModuleHandleA(nullptr));
    host.root->Add(list);
    list->SetListPos(321, 140, 531, 573);
    CBenchGame a(12, 30, 0), b(15, 30, 0);
    // The places of the labels a game's group shows, for the bare container.
    list->ShowGame(&a, 0);
    host.Paint();
    std::vector<RECT> places;
    CGameRoomUI* group = list->GetGroup(0);
    places.push_back(group->GetTitleLabel()->GetPos());
    for (int i = 0; i < group->GetRowCount(); ++i) {
        places.push_back(group->GetRow(i)->GetNameLabel()->GetPos());
        for (int c = 2; c <= 4; ++c) places.push_back(group->GetRow(i)->GetColumn(c)->GetPos());
    }
    std::vector<double> lists, bare, rebuilds;
    for (int round = 0; round < 60; ++round) {
        const double start = Now();
        list->ShowGame(round % 2 ? &a : &b, 0);
        rebuilds.push_back(Now() - start);
        host.Paint();
        lists.push_back(Now() - start);
    }
    host.root->Remove(list);
    for (int round = 0; round < 60; ++round) {
        // The strongest bare form: labels made apart from the manager, the container joined
        // once (the room list makes its groups the same way).
        const double start = Now();
        if (host.root->GetCount() > 0) host.root->Remove(host.root->GetItemAt(0));
        auto* box = new CContainerUI;
        box->SetPos(RECT{321, 140, 852, 713});
        for (const RECT& place : places) {
            auto* label = new CLabelUI;
            box->Add(label);
            label->SetFont("微软雅黑", 13);
            label->SetText(round % 2 ? "房间 12" : "底注 100");
            label->SetPos(place);
        }
        host.root->Add(box);
        host.Paint();
        bare.push_back(Now() - start);
    }
    std::printf("show another game of 30 rooms: room list %.2f/%.2f/%.2f ms (min/median/max; rebuild and layout %.2f ms),"
                " bare container of %zu labels %.2f/%.2f/%.2f ms; ratio of the medians %.2f\n",
                Percentile(lists, 0), Percentile(lists, 0.5), Percentile(lists, 1), Percentile(rebuilds, 0.5),
                places.size(), Percentile(bare, 0), Percentile(bare, 0.5), Percentile(bare, 1),
                Percentile(lists, 0.5) / Percentile(bare, 0.5));
}

// Where a frame's paint time goes: every visible leaf control painted into a bitmap the size
// of the window, timed by class, beside the whole tree painted into it and the whole window
// redrawn (tree, back buffer and hand-over to the screen).
void PaintLeaves(CControlUI* control, HDC dc, const RECT& paint, std::map<std::string, std::pair<double, int>>& byClass)
{
    auto* container = static_cast<IContainerUI*>(control->GetInterface("Container"));
    if (!container) {
        const double start = Now();
        control->DoPaint(dc, paint);
        auto& entry = byClass[control->GetClass()];
        entry.first += Now() - start;
        ++entry.second;
        return;
    }
    const RECT box = control->GetPos();
    CRenderClip clip;
    CDrawUtilUI::GenerateClip(dc, box, clip);
    for (int i = 0; i < container->GetCount(); ++i) {
        CControlUI* child = container->GetItemAt(i);
        const RECT pos = child->GetPos();
        RECT a, b;
        if (!child->IsVisible() || !::IntersectRect(&a, &paint, &pos) || !::IntersectRect(&b, &box, &pos)) continue;
        PaintLeaves(child, dc, paint, byClass);
    }
}

TEST(RoomListBench, DISABLED_PaintProfile)
{
    TBenchWindow host;
    auto* list = new CRoomContainer(::GetModuleHandleA(nullptr));
    host.root->Add(list);
    list->SetListPos(321, 140, 531, 573);
    CBenchGame a(12, 30, 0);
    list->ShowGame(&a, 0);
    host.Paint();
    CGameRoomUI* group = list->GetGroup(0);
    const int rounds = 50;
    CBitmapDC bitmap;
    ASSERT_TRUE(bitmap.Create(1024, 728, host.manager->GetPaintDC()));
    const RECT all{0, 0, 1024, 728};
    std::map<std::string, std::pair<double, int>> byClass;
    double leaves = 0, tree = 0, window = 0;
    for (int round = 0; round < rounds; ++round) {
        double start = Now();
        PaintLeaves(host.root, bitmap, all, byClass);
        ::GdiFlush();
        leaves += Now() - start;
        start = Now();
        host.root->DoPaint(bitmap, all);
        ::GdiFlush();
        tree += Now() - start;
        start = Now();
        host.Paint();
        window += Now() - start;
    }
    for (const auto& entry : byClass)
        std::printf("%-22s %4d controls  %6.2f ms\n", entry.first.c_str(), entry.second.second / rounds,
                    entry.second.first / rounds);
    std::printf("leaves %.2f ms, tree into a bitmap %.2f ms, window redrawn %.2f ms (per frame)\n", leaves / rounds,
                tree / rounds, window / rounds);

    // A frame with a hovered and a pressed row over a grey ground, for comparing paint changes:
    // its checksum, and the frame itself in ROOM_LIST_BENCH_FRAME (a 32-bit .bmp) when named.
    group->GetRow(1)->SetState(CRoomSingleRowUI::STATE_HOVER);
    group->GetRow(3)->SetState(CRoomSingleRowUI::STATE_PRESSED);
    CDrawUtilUI::DrawColor(bitmap, all, all, RGB(200, 200, 200));
    host.root->DoPaint(bitmap, all);
    ::GdiFlush();
    uint32_t hash = 2166136261u;
    for (int i = 0; i < 1024 * 728; ++i) hash = (hash ^ bitmap.Pixels()[i]) * 16777619u;
    std::printf("frame checksum %08x\n", static_cast<unsigned>(hash));
    if (const char* path = std::getenv("ROOM_LIST_BENCH_FRAME")) {
        BITMAPINFOHEADER info{sizeof info, 1024, -728, 1, 32, BI_RGB, 1024 * 728 * 4, 0, 0, 0, 0};
        BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof file + sizeof info + info.biSizeImage), 0, 0,
                              static_cast<DWORD>(sizeof file + sizeof info)};
        if (FILE* out = std::fopen(path, "wb")) {
            std::fwrite(&file, sizeof file, 1, out);
            std::fwrite(&info, sizeof info, 1, out);
            std::fwrite(bitmap.Pixels(), info.biSizeImage, 1, out);
            std::fclose(out);
        }
    }
}

int CountThreads()
{
    int count = 0;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == ::GetCurrentProcessId()) ++count;
    ::CloseHandle(snapshot);
    return count;
}

struct TUsage {
    int threads;
    DWORD handles;
    SIZE_T workingSet;
};

TUsage Usage()
{
    TUsage usage{CountThreads(), 0, 0};
    ::GetProcessHandleCount(::GetCurrentProcess(), &usage.handles);
    PROCESS_MEMORY_COUNTERS memory{};
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);
    usage.workingSet = memory.WorkingSetSize;
    return usage;
}

TEST(RoomListBench, DISABLED_RefreshStorm)
{
    const char* api = std::getenv("HALL_BENCH_WEB_API");
    if (!api) GTEST_SKIP() << "HALL_BENCH_WEB_API names the local service's web API";
    Settings.m_strWebApi = api;
    TBenchWindow host;
    auto* list = new CRoomContainer(::GetModuleHandleA(nullptr));
    host.root->Add(list);
    list->SetListPos(321, 140, 531, 573);
    CBenchGame game(0, 200, 8);
    auto settle = [&] {
        WaitFor([&] { return list->ReplyPort().DetachedCount() == 0; }, 60000);
        Pump(2000);
    };
    list->ShowGame(&game, 0);
    settle();
    const TUsage before = Usage();

    // Two storms in a row: what the first leaves behind that the second does not add to is the
    // process's high-water mark (heaps, thread stacks), not a leak.
    for (int storm = 1; storm <= 2; ++storm) {
        // The probe: a posted message every 5 ms, and how long the window takes to answer it.
        std::atomic<bool> running{true};
        std::vector<double> waits;
        std::thread probe([&] {
            while (running) {
                const double start = Now();
                ::SendMessageTimeoutA(host.window, WM_APP + 7, 0, 0, SMTO_NORMAL, 5000, nullptr);
                waits.push_back(Now() - start);
                ::Sleep(5);
            }
        });
        const double start = Now();
        for (int round = 0; round < 50; ++round) {
            list->RefreshMatches();  // what timer 107 does
            Pump(200);
        }
        settle();
        const double took = Now() - start;
        running = false;
        probe.join();
        const TUsage after = Usage();
        std::printf("refresh storm %d: 200 daily rows x 50 in %.0f ms; the window answered within %.1f ms (median), "
                    "%.1f ms (99th percentile), %.1f ms (most) over %zu probes\n",
                    storm, took, Percentile(waits, 0.5), Percentile(waits, 0.99), Percentile(waits, 1.0), waits.size());
        std::printf("threads %d -> %d, handles %lu -> %lu, working set %.1f MB -> %.1f MB\n", before.threads,
                    after.threads, before.handles, after.handles, before.workingSet / 1048576.0,
                    after.workingSet / 1048576.0);
    }
    Settings.m_strWebApi.Empty();
}

}  // namespace
