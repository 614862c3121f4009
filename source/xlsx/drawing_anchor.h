#pragma once
// Where a picture placed on a sheet begins and ends, in cells and pixel offsets, and the EMU
// measures of DrawingML.
#include <cstdint>
#include <functional>
#include <string>

namespace quire {

constexpr std::int64_t kEmuPerPixel = 9525;

// One corner of a two-cell anchor: a cell and the offset into it in pixels.
struct AnchorCorner {
    int row = 0;
    int col = 0;
    std::int64_t rowOffset = 0;
    std::int64_t colOffset = 0;
};

struct AnchorCells {
    AnchorCorner from;
    AnchorCorner to;
};

using PixelsOf = std::function<int(int)>;

// The anchor of a picture of `width` by `height` pixels whose top-left corner lies `offsetX`,
// `offsetY` pixels into cell (row, col). The bottom-right corner is found by passing columns
// while what is left of offset and width is not less than the column's width, and rows alike;
// the walk stops at the sheet's last column and row. The sizes are the shown ones: hidden cells
// measure 0 and are passed, except the cell the picture begins in, which it does not leave.
AnchorCells placeAnchor(int row, int col, int offsetX, int offsetY, int width, int height, const PixelsOf& colWidth,
                        const PixelsOf& rowHeight);

// The pixels from the left edge of column 0 to the left edge of `col` (rows alike).
std::int64_t pixelsBefore(int index, const PixelsOf& size);
// The pixels an anchor spans from one corner to the other along one axis.
std::int64_t spannedPixels(int first, std::int64_t firstOffset, int last, std::int64_t lastOffset,
                           const PixelsOf& size);

// A DrawingML coordinate as EMU: the integer it begins with; 0 when it has none.
std::int64_t emuOf(const std::wstring& coordinate);
std::wstring emuText(std::int64_t emu);

}  // namespace quire
