/*
 * Turns numbers into what the views draw: text with an arrow for record cells, positioned strip
 * cells for the rank. RecordCellFor goes through NumberText, which picks FormatRate for rates and
 * plain digits otherwise.
 */
#include "SideText.h"

namespace roompanels {

namespace {

constexpr int kDigitWidth = 20;
constexpr int kDigitHeight = 25;
constexpr int kPlaceholderX = 200;

std::string NumberText(int64_t value, bool isRate) { return isRate ? FormatRate(value) : std::to_string(value); }

}  // namespace

std::string FormatRate(int64_t rate)
{
    // Whole and tenth digits of the magnitude; 64 bits hold the magnitude of any 32-bit rate.
    const int64_t magnitude = rate < 0 ? -rate : rate;
    const int64_t whole = magnitude / 100, tenth = magnitude % 100 / 10;
    const bool shown = whole != 0 || tenth != 0;
    return (rate < 0 && shown ? "-" : "") + std::to_string(whole) + "." + std::to_string(tenth);
}

RecordCell RecordCellFor(int column, int32_t current, int32_t period, bool isRate)
{
    if (column == 0) return {NumberText(current, isRate), RecordArrow::kNone};
    // Widened to 64 bits first, as the difference of two 32-bit values can overflow 32 bits.
    const int64_t c = current, p = period;
    if (c >= p) return {NumberText(c - p, isRate), RecordArrow::kUp};
    return {NumberText(p - c, isRate), RecordArrow::kDown};
}

std::vector<DigitCell> RankDigits(int32_t rank, int cardWidth)
{
    std::vector<DigitCell> cells;
    const int centre = cardWidth / 2;
    if (rank <= 0) {
        for (int x : {centre + 15, centre + 35}) cells.push_back({x, 12, 24, 30, kPlaceholderX});
        return cells;
    }
    const std::string digits = std::to_string(rank);
    const int n = static_cast<int>(digits.size());
    for (int k = 0; k < n; ++k) {
        const int digit = digits[n - 1 - k] - '0';
        // k counts from the units digit leftwards, 18 pixels a step: rank 123 on a card 280 wide
        // puts 3 at x 195, 2 at 177 and 1 at 159.
        cells.push_back({centre + 15 * n - 18 * k + 10, 12, kDigitWidth, kDigitHeight, kDigitWidth * digit});
    }
    return cells;
}

}  // namespace roompanels
