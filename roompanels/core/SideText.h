// The numbers the views draw as text or digits: record-page cells with their arrows, rates in
// hundredths of a percent, and the own rank's digit cells. Platform-free.
//   FormatRate, RecordArrow, RecordCell, RecordCellFor, DigitCell, RankDigits
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace roompanels {

// A rate in hundredths of a percent with one decimal, cut (not rounded): 1234 "12.3", 5234
// "52.3", 0 "0.0". A negative rate has its sign once, in front: -1234 "-12.3"; one that shows
// as zero has none (-5 "0.0").
std::string FormatRate(int64_t rate);

// The arrow beside a period's difference: none in the current column, 6049 when the current
// value is not below the period's, 6050 when it is.
enum class RecordArrow { kNone, kUp, kDown };

struct RecordCell {
    std::string text;
    RecordArrow arrow = RecordArrow::kNone;
};

// Column 0 shows current; columns 1 to 3 the distance between current and the period's value,
// with the arrow saying which way. Ranks as whole numbers, rates with FormatRate.
RecordCell RecordCellFor(int column, int32_t current, int32_t period, bool isRate);

// One cell of the NUM_RANK digit strip drawn on the own-rank card.
struct DigitCell {
    int x = 0, y = 0, width = 0, height = 0;  // where, card coordinates
    int sourceX = 0;                          // the strip cell: 20 x digit, 200 the placeholder
};

// Rank 0 (or a rank below it, which no match gives) draws the placeholder twice, enlarged to
// 24 x 30; otherwise each digit at its natural 20 x 25, centred by the rule of the card.
std::vector<DigitCell> RankDigits(int32_t rank, int cardWidth);

}  // namespace roompanels
