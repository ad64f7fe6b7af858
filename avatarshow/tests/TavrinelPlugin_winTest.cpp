// The plug-in object made through COM: show records per user and sex, their holders, and
// drawing the sample parts of tests/Show into a memory DC.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Tavrinel_h.h"
#include "TavrinelTestSupport_win.h"

namespace {

using namespace tavrineltest;

// The colours make_show_images.py gives the sample parts.
const uint32_t kWhite = 0xFFFFFF;
// Each value is 0xRRGGBB, the order a 32-bit BI_RGB pixel has when read as an integer. A COLORREF
// from GetPixel has red and blue the other way round, so the two can't be compared directly.
const uint32_t kFemaleModel = 0xF0C8AA, kFemaleHair = 0x782814, kFemaleJupe = 0xDC2878, kFemaleTrousers = 0x5A5A5A;
const uint32_t kMaleModel = 0xC8A078, kMaleHair = 0x1E1E1E, kMaleJupe = 0x288C3C, kMaleTrousers = 0x8C6E3C;
// kNecklace equals kWhite, the colour of an untouched canvas, so a necklace probe proves something
// only where another part lies beneath it.
const uint32_t kBackground = 0x283CA0, kHeadwear = 0xFADC00, kNecklace = 0xFFFFFF, kBelt = 0x643200;
const uint32_t kShoes = 0x000000, kBorder = 0xB40000, kForeground = 0x00DCDC, kWideName = 0x7800A0;

// Inside this namespace the class name hides the function tavrineltest::Plugin() from the support
// header.
class Plugin : public RegisteredPlugin {
protected:
    void SetUp() override
    {
        // The base fixture starts COM and registers the DLL; CoCreateInstance needs both done
        // first.
        RegisteredPlugin::SetUp();
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_TavrinelPlugin, nullptr, CLSCTX_INPROC_SERVER, IID_ILibraryShowPlugin,
                                         reinterpret_cast<void**>(&plugin)));
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, when the pointer may still
        // be null.
        if (plugin) {
            // A count of 0 shows that the test held the last reference, so neither drawing nor an
            // unreleased record keeps the object alive.
            EXPECT_EQ(0u, plugin->Release());
        }
        // This comes last because it unregisters the DLL and leaves COM, after which the interface
        // must not be called.
        RegisteredPlugin::TearDown();
    }

    // Each call adds a holder for the user, to be matched by one ReleaseShow. Callers may edit the
    // record's strings but don't free the record itself.
    tagTavrinel* Show(ULONG user, int sex)
    {
        tagTavrinel* record = nullptr;
        // EXPECT, not ASSERT, because a fatal assertion can't be used in a function that returns a
        // value; on failure the caller may get null.
        EXPECT_EQ(S_OK, plugin->CreateShow(user, sex, &record));
        return record;
    }

    ILibraryShowPlugin* plugin = nullptr;
};

// A null field becomes visible text, because building a wstring from a null pointer is undefined.
// It also keeps null distinct from an empty string.
std::wstring Text(BSTR field) { return field ? std::wstring(field) : L"<null>"; }

void ExpectDefaults(const tagTavrinel& record, bool male, const char* label)
{
    const std::wstring sex = male ? L"male" : L"female";
    const std::wstring jupe = male ? L"_jupe1_p.png" : L"_jupe6_p.png";
    const std::wstring trousers = male ? L"_trousers1_p.png" : L"_trousers4_p.png";
    EXPECT_EQ(sex + L"_model.png", Text(record.strModel)) << label;
    EXPECT_EQ(sex + L"_hair1_p.png", Text(record.strHairStyle)) << label;
    EXPECT_EQ(sex + jupe, Text(record.strJupe)) << label;
    EXPECT_EQ(sex + trousers, Text(record.strTrousers)) << label;
    // The comparison is by pointer, so an empty but allocated BSTR fails here too.
    for (BSTR unworn : {record.strShoes, record.strForeground, record.strBackground, record.strBorder,
                        record.strHeadwear, record.strNecklace, record.strBelt})
        EXPECT_EQ(nullptr, unworn) << label;
    // Real BSTRs: the length prefix matches the text.
    EXPECT_EQ(wcslen(record.strModel), SysStringLen(record.strModel)) << label;
}

TEST_F(Plugin, CreateShowChoosesTheDefaultsBySex)
{
    static_assert(sizeof(tagTavrinel) == 11 * sizeof(BSTR), "eleven BSTR fields, 44 bytes on 32-bit Windows");
    // The rows fit sex % 2 == 1: 7 gives 1 and is male, 4 gives 0, and -3 gives -1 in C++, so both
    // are female. A test of the lowest bit would wrongly make -1 and -3 male.
    const struct {
        int sex;
        bool male;
    } cases[] = {{0, false}, {4, false}, {-3, false}, {-1, false}, {1, true}, {7, true}};
    // Users 101 to 106 follow, one per row, so every row sees a new record and not a reset one.
    ULONG user = 100;
    for (const auto& row : cases) {
        tagTavrinel* record = Show(++user, row.sex);
        ASSERT_NE(nullptr, record);
        ExpectDefaults(*record, row.male, ("sex " + std::to_string(row.sex)).c_str());
    }
    EXPECT_EQ(S_OK, plugin->CreateShow(900, 1, nullptr)) << "no record wanted";
    // S_OK rather than S_FALSE shows that the call without an out pointer still counted as a
    // holder.
    EXPECT_EQ(S_OK, plugin->ReleaseShow(900));
}

TEST_F(Plugin, RecordsPerUserAndHolders)
{
    tagTavrinel* first = Show(12345, 0);
    tagTavrinel* second = Show(777, 1);
    ASSERT_NE(first, second);
    ExpectDefaults(*first, false, "user 12345");
    ExpectDefaults(*second, true, "user 777");

    // A second CreateShow hands out the same record, reset to the sex given now.
    SysFreeString(first->strBorder);
    first->strBorder = SysAllocString(L"show_border.png");
    // The field owns its BSTR, so the old string is freed before the pointer is overwritten.
    SysFreeString(first->strModel);
    first->strModel = SysAllocString(L"other_model.png");
    // This is the second holder of user 12345, which is why two releases below succeed and the
    // third returns S_FALSE.
    EXPECT_EQ(first, Show(12345, 1));
    ExpectDefaults(*first, true, "reset");

    HDC screen = GetDC(nullptr);
    RECT rc = {0, 0, 4, 4};
    EXPECT_EQ(S_OK, plugin->ReleaseShow(12345));
    EXPECT_EQ(S_OK, plugin->DrawShow(reinterpret_cast<INT_PTR>(screen), 12345, rc)) << "one holder left";
    EXPECT_EQ(S_OK, plugin->ReleaseShow(12345));
    // S_FALSE is a success code, so SUCCEEDED would not tell it from S_OK; the exact value has to
    // be compared.
    EXPECT_EQ(S_FALSE, plugin->ReleaseShow(12345));
    EXPECT_EQ(S_FALSE, plugin->DrawShow(reinterpret_cast<INT_PTR>(screen), 12345, rc));
    EXPECT_EQ(S_OK, plugin->DrawShow(reinterpret_cast<INT_PTR>(screen), 777, rc)) << "other users keep theirs";
    EXPECT_EQ(S_FALSE, plugin->ReleaseShow(4242));
    ReleaseDC(nullptr, screen);
    // A new record after the last release starts again from the defaults.
    ExpectDefaults(*Show(12345, 0), false, "filed again");
}

// A white 32-bit bitmap selected into a memory DC, read back pixel by pixel.
class Canvas {
public:
    Canvas(int width, int height) : m_width(width)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the bitmap top-down, so row 0 is the top one and At can index by
        // y directly.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
        for (int i = 0; i < width * height; ++i)
            m_bits[i] = kWhite;
    }
    ~Canvas()
    {
        // A bitmap can't be deleted while selected into a DC, so the old one goes back first.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    __int64 Handle() const { return reinterpret_cast<INT_PTR>(m_dc); }
    uint32_t At(int x, int y) const
    {
        // GDI may batch drawing calls; flushing completes them before the bitmap's memory is read
        // directly.
        GdiFlush();
        // Rows of 32-bit pixels need no padding, so the stride is the width. The mask drops the
        // unused top byte, which drawing may have changed.
        return m_bits[y * m_width + x] & 0xFFFFFF;
    }

private:
    int m_width;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    // Points into memory owned by m_bitmap and ends with it.
    uint32_t* m_bits = nullptr;
};

// The parts are drawn twice their size into kRect: canvas point (x, y) of a part image is
// read at the centre of its 2 x 2 block.
const RECT kRect = {20, 10, 148, 202};

struct Probe {
    const char* where;
    // Position in the part image, not on the canvas: kRect is 128 by 192, so x runs from 0 to 63
    // and y from 0 to 95.
    int x, y;
    uint32_t colour;
};

void ExpectPixels(const Canvas& canvas, const std::vector<Probe>& probes, const char* label)
{
    for (const Probe& probe : probes) {
        char expected[16];
        char found[16];
        // For example, image point (32, 20) is read at canvas (85, 51).
        const uint32_t at = canvas.At(kRect.left + probe.x * 2 + 1, kRect.top + probe.y * 2 + 1);
        snprintf(expected, sizeof expected, "%06X", probe.colour);
        snprintf(found, sizeof found, "%06X", at);
        EXPECT_STREQ(expected, found) << label << ": " << probe.where;
    }
}

// Replaces a field's string, freeing the old one; a null name leaves the part unworn.
// SysFreeString accepts null, so unworn fields need no check.
void Put(BSTR& field, const wchar_t* name)
{
    SysFreeString(field);
    field = name ? SysAllocString(name) : nullptr;
}

TEST_F(Plugin, DrawsAFreshRecordStretched)
{
    const struct {
        int sex;
        uint32_t model, hair, jupe, trousers;
    } sexes[] = {{0, kFemaleModel, kFemaleHair, kFemaleJupe, kFemaleTrousers},
                 {1, kMaleModel, kMaleHair, kMaleJupe, kMaleTrousers}};
    for (const auto& sex : sexes) {
        // A new canvas per pass, so pixels from the first sex can't satisfy the second's probes.
        Canvas canvas(200, 240);
        Show(5, sex.sex);
        ASSERT_EQ(S_OK, plugin->DrawShow(canvas.Handle(), 5, kRect));
        // Points where two parts overlap check the drawing order. The last, at canvas row 195, is
        // still inside kRect, so white there means the parts are transparent, not clipped.
        const std::vector<Probe> probes = {
            {"no background part", 8, 40, kWhite},
            {"head: model", 32, 20, sex.model},
            {"hair over model", 32, 12, sex.hair},
            {"hair above the head", 23, 5, sex.hair},
            {"upper garment over model", 30, 45, sex.jupe},
            {"upper garment over trousers", 32, 62, sex.jupe},
            {"trousers over model", 32, 75, sex.trousers},
            {"trousers near the image's foot", 32, 87, sex.trousers},
            {"below the trousers", 32, 92, kWhite},
        };
        ExpectPixels(canvas, probes, sex.sex ? "male" : "female");
        // Nothing outside the rectangle.
        EXPECT_EQ(kWhite, canvas.At(kRect.left + 40, kRect.top - 1));
        // A RECT's bottom is exclusive: row 202 is already outside, and this reads row 203.
        EXPECT_EQ(kWhite, canvas.At(kRect.left + 64, kRect.bottom + 1));
        EXPECT_EQ(S_OK, plugin->ReleaseShow(5));
    }
}

TEST_F(Plugin, DrawsEveryPartInItsOrder)
{
    tagTavrinel* record = Show(8, 0);
    ASSERT_NE(nullptr, record);
    Put(record->strBackground, L"show_background.png");
    Put(record->strHeadwear, L"show_headwear.png");
    Put(record->strNecklace, L"show_necklace.png");
    Put(record->strBelt, L"show_belt.png");
    Put(record->strShoes, L"show_shoes.png");
    Put(record->strBorder, L"show_border.png");
    Put(record->strForeground, L"show_foreground.png");
    Canvas canvas(200, 240);
    ASSERT_EQ(S_OK, plugin->DrawShow(canvas.Handle(), 8, kRect));
    // Each "over" probe sits where the lower part would show if the order were reversed or the
    // upper part not drawn.
    ExpectPixels(canvas,
                 {
                     {"background", 8, 40, kBackground},
                     {"border over background", 1, 50, kBorder},
                     {"border at the far corner", 62, 94, kBorder},
                     {"model over background", 32, 20, kFemaleModel},
                     {"hair over model", 32, 12, kFemaleHair},
                     {"headwear over hair", 32, 6, kHeadwear},
                     {"upper garment over model", 30, 45, kFemaleJupe},
                     {"upper garment over trousers", 32, 62, kFemaleJupe},
                     {"necklace over upper garment", 32, 29, kNecklace},
                     {"belt over upper garment", 24, 58, kBelt},
                     {"trousers over model", 32, 75, kFemaleTrousers},
                     {"shoes over trousers", 32, 88, kShoes},
                     {"foreground over upper garment", 45, 46, kForeground},
                     {"foreground over background", 56, 46, kForeground},
                 },
                 "all parts");
}

TEST_F(Plugin, RefusesNamesOutsideTheShowFolderAndOtherImages)
{
    const std::wstring outside = ProgramFolder() + L"outside.png";
    // Without this check, a missing file would leave the canvas white and the path rows would pass
    // for the wrong reason.
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(outside.c_str())) << "the file a name must not reach";
    // The first two rows must draw, which shows that white in the others comes from the name or
    // the file's content. The bitmap row needs the content checked, as its extension is right.
    const struct {
        const char* label;
        std::wstring name;
        uint32_t colour;
    } cases[] = {
        {"a sample part", L"show_background.png", kBackground},
        {"a name in UTF-16 only", L"back_\uBAA8\uC790_\u00F0.png", kWideName},
        {"parent folder", L"..\\outside.png", kWhite},
        {"slash to the parent", L"../outside.png", kWhite},
        {"full path", outside, kWhite},
        {"a bitmap under a PNG name", L"bitmap_named.png", kWhite},
        {"missing file", L"missing.png", kWhite},
    };
    for (const auto& row : cases) {
        tagTavrinel* record = Show(9, 0);
        ASSERT_NE(nullptr, record);
        // With the four default parts removed, only the background can colour the canvas.
        Put(record->strModel, nullptr);
        Put(record->strHairStyle, nullptr);
        Put(record->strJupe, nullptr);
        Put(record->strTrousers, nullptr);
        Put(record->strBackground, row.name.c_str());
        Canvas canvas(200, 240);
        // A refused or missing image doesn't fail the call; the part is left out and the result is
        // still S_OK.
        ASSERT_EQ(S_OK, plugin->DrawShow(canvas.Handle(), 9, kRect)) << row.label;
        ExpectPixels(canvas, {{"the background point", 8, 40, row.colour}}, row.label);
        // Dropping the only holder gives the next row a new record.
        EXPECT_EQ(S_OK, plugin->ReleaseShow(9));
    }
}

}  // namespace
