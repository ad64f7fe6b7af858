// Show records: the default parts of each sex, resetting and clearing a record's BSTR fields,
// and the order in which the parts are drawn.
#pragma once

#include "Tavrinel_h.h"

namespace avatarshow {

// The parts in drawing order, from the back: background, model, trousers, hair style,
// headwear, upper garment, necklace, belt, shoes, border, foreground.
extern const ShowPart kDrawOrder[11];

// The record's field for a part.
BSTR& PartField(tagTavrinel& record, ShowPart part);
BSTR PartField(const tagTavrinel& record, ShowPart part);

// Odd positive sexes are male; even, zero and negative ones female.
bool IsMaleSex(int sex);

// Fills fresh with new BSTR copies of the sex's default names (null for parts not worn).
// False when memory ran out; fresh is then left cleared.
bool MakeDefaultShow(int sex, tagTavrinel& fresh);

// Frees every field the record holds and sets it to null.
void ClearShowRecord(tagTavrinel& record);

}  // namespace avatarshow
