#include "xlsx/drawing_anchor.h"

#include <algorithm>
#include <cwctype>

#include "common/sheet_limits.h"

namespace quire {
namespace {

// Passes cells while `left` is not less than the cell's size; the cell reached and what is left.
void walk(int& index, std::int64_t& left, int last, const PixelsOf& size) {
    const int start = index;
    for (;;) {
        const int cell = std::max(size(index), 0);
        if (left < cell || index >= last) return;
        // A picture in a hidden cell stays in it, as the application keeps it there.
        if (cell == 0 && index == start) return;
        // Cells of no size (hidden ones among them) are passed; the sheet's last cell ends the walk.
        left -= cell;
        ++index;
    }
}

}  // namespace

AnchorCells placeAnchor(int row, int col, int offsetX, int offsetY, int width, int height, const PixelsOf& colWidth,
                        const PixelsOf& rowHeight) {
    AnchorCells anchor;
    anchor.from = {row, col, offsetY, offsetX};
    anchor.to.col = col;
    anchor.to.colOffset = static_cast<std::int64_t>(offsetX) + width;
    walk(anchor.to.col, anchor.to.colOffset, kOpenXmlSheet.lastCol, colWidth);
    anchor.to.row = row;
    anchor.to.rowOffset = static_cast<std::int64_t>(offsetY) + height;
    walk(anchor.to.row, anchor.to.rowOffset, kOpenXmlSheet.lastRow, rowHeight);
    return anchor;
}

std::int64_t pixelsBefore(int index, const PixelsOf& size) {
    std::int64_t sum = 0;
    for (int i = 0; i < index; ++i) sum += std::max(size(i), 0);
    return sum;
}

std::int64_t spannedPixels(int first, std::int64_t firstOffset, int last, std::int64_t lastOffset,
                           const PixelsOf& size) {
    std::int64_t sum = 0;
    for (int i = first; i < last; ++i) sum += std::max(size(i), 0);
    return sum - firstOffset + lastOffset;
}

std::int64_t emuOf(const std::wstring& coordinate) {
    std::size_t at = 0;
    while (at < coordinate.size() && std::iswspace(coordinate[at])) ++at;
    bool negative = false;
    if (at < coordinate.size() && (coordinate[at] == L'-' || coordinate[at] == L'+')) negative = coordinate[at++] == L'-';
    std::int64_t value = 0;
    for (; at < coordinate.size() && coordinate[at] >= L'0' && coordinate[at] <= L'9'; ++at) {
        if (value > (INT64_MAX - 9) / 10) break;  // beyond any sheet: kept at the bound
        value = value * 10 + (coordinate[at] - L'0');
    }
    return negative ? -value : value;
}

std::wstring emuText(std::int64_t emu) { return std::to_wstring(emu); }

}  // namespace quire
