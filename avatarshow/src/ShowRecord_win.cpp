/*
 * Builds, reads and clears records through PartField, which ties a part to its field.
 * MakeDefaultShow fills a zeroed record from a small table, and ClearShowRecord frees the strings,
 * which the record owns.
 */
#include "ShowRecord_win.h"

namespace avatarshow {

namespace {

struct DefaultPart {
    ShowPart part;
    const wchar_t* female;
    const wchar_t* male;
};

const DefaultPart kDefaults[] = {
    {model, L"female_model.png", L"male_model.png"},
    {hairStyle, L"female_hair1_p.png", L"male_hair1_p.png"},
    {jupe, L"female_jupe6_p.png", L"male_jupe1_p.png"},
    {trousers, L"female_trousers4_p.png", L"male_trousers1_p.png"},
};

}  // namespace

// ClearShowRecord walks this list as well, so a part left out here would not have its string
// freed.
const ShowPart kDrawOrder[11] = {background, model,    trousers, hairStyle, headwear,  jupe,
                                 necklace,   belt,     shoes,    border,    foreground};

BSTR& PartField(tagTavrinel& record, ShowPart part)
{
    switch (part) {
    case model: return record.strModel;
    case hairStyle: return record.strHairStyle;
    case jupe: return record.strJupe;
    case trousers: return record.strTrousers;
    case shoes: return record.strShoes;
    case foreground: return record.strForeground;
    case background: return record.strBackground;
    case border: return record.strBorder;
    case headwear: return record.strHeadwear;
    case necklace: return record.strNecklace;
    case belt: break;
    }
    return record.strBelt;
}

BSTR PartField(const tagTavrinel& record, ShowPart part)
{
    // Only the pointer is copied; the string still belongs to the record.
    return PartField(const_cast<tagTavrinel&>(record), part);
}

// Without the sign test -1 would count as male, as its lowest bit is set too.
bool IsMaleSex(int sex) { return sex > 0 && (sex & 1) != 0; }

bool MakeDefaultShow(int sex, tagTavrinel& fresh)
{
    // Strings already in fresh are not freed here, so it must own none on entry.
    fresh = tagTavrinel{};
    const bool male = IsMaleSex(sex);
    for (const DefaultPart& entry : kDefaults) {
        BSTR name = SysAllocString(male ? entry.male : entry.female);
        if (!name) {
            // Fields not reached yet are null, which SysFreeString ignores.
            ClearShowRecord(fresh);
            return false;
        }
        PartField(fresh, entry.part) = name;
    }
    return true;
}

void ClearShowRecord(tagTavrinel& record)
{
    for (ShowPart part : kDrawOrder) {
        BSTR& field = PartField(record, part);
        SysFreeString(field);
        field = nullptr;
    }
}

}  // namespace avatarshow
