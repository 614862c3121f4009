// Pictures and comments of a binary sheet: placing them on the grid, listing and removing them.
#include <algorithm>
#include <cmath>

#include "api/enums.h"
#include "book_impl.h"
#include "sheet_impl.h"
#include "xls/drawing/blip.h"
#include "xls/drawing/drawing_group.h"

namespace quire {
namespace {

// Size, in pixels, that writeComment gives a comment box when width or height is not positive.
constexpr int kDefaultCommentWidth = 129;  // pixels of a comment box whose size is not given
constexpr int kDefaultCommentHeight = 75;

// Position of part within whole on a 0 to scale-1 scale, computed in 64 bits and capped at
// scale-1; 0 when either value is not positive. Example: part 10 of a 64-pixel column on scale
// 1024 gives 160; part 70 gives 1023.
uint16_t fraction(int part, int whole, int scale) {
    if (whole <= 0 || part <= 0) return 0;
    return static_cast<uint16_t>(std::min(scale - 1, static_cast<int>(static_cast<long long>(part) * scale / whole)));
}

}  // namespace

// Moved-from vectors have unspecified contents, so both are cleared to leave them empty.
void SheetImplT::adoptDrawing(xls::DrawingGroup& group) {
    drawing_.load(std::move(drawingRecords), std::move(noteRecords), group);
    drawingRecords.clear();
    noteRecords.clear();
}

// The anchor of a box of width x height pixels whose top-left corner lies offsetX, offsetY
// pixels into cell (row, col): the cells its far corner falls in, and the offsets within
// each cell in the anchor's units.
xls::ClientAnchor SheetImplT::anchorAt(int row, int col, int width, int height, int offsetX, int offsetY) {
    xls::ClientAnchor a;
    a.colL = static_cast<uint16_t>(col);
    a.rwT = static_cast<uint16_t>(row);
    // The top-left offsets are fractions of that cell: 1024ths of its width, 256ths of its height.
    a.dxL = fraction(offsetX, colWidthPx(col), 1024);
    a.dyT = fraction(offsetY, rowHeightPx(row), 256);
    // Walk right, taking off whole column widths until the rest fits inside a column; colR stops
    // at kMaxCol. Example: columns 64 pixels wide, width 100, offsetX 10 give x 110, then 46 in
    // the next column, so colR is col + 1 and dxR is 46 * 1024 / 64 = 736.
    long long x = static_cast<long long>(std::max(width, 0)) + offsetX;
    int colR = col;
    for (int w = colWidthPx(colR); colR < kMaxCol && x >= w; w = colWidthPx(colR)) {
        x -= w;
        ++colR;
    }
    // Rows are walked the same way with their heights.
    long long y = static_cast<long long>(std::max(height, 0)) + offsetY;
    int rwB = row;
    for (int h = rowHeightPx(rwB); rwB < kMaxRow && y >= h; h = rowHeightPx(rwB)) {
        y -= h;
        ++rwB;
    }
    a.colR = static_cast<uint16_t>(colR);
    a.rwB = static_cast<uint16_t>(rwB);
    // At kMaxCol or kMaxRow the remainder can exceed the cell, so it is capped before the int
    // conversion; fraction then caps the result at the scale.
    a.dxR = fraction(static_cast<int>(std::min<long long>(x, 1 << 30)), colWidthPx(colR), 1024);
    a.dyB = fraction(static_cast<int>(std::min<long long>(y, 1 << 30)), rowHeightPx(rwB), 256);
    return a;
}

// The size in pixels of an anchored box and its offsets into its top-left cell.
void SheetImplT::pictureBox(const xls::ClientAnchor& a, int* width, int* height, int* offsetX, int* offsetY) {
    // Clamped so that the loops below stay on the grid even for anchors read from a file.
    const int colL = std::min<int>(a.colL, kMaxCol), colR = std::min<int>(a.colR, kMaxCol);
    const int rwT = std::min<int>(a.rwT, kMaxRow), rwB = std::min<int>(a.rwB, kMaxRow);
    // Rounded, so that what setPicture2 placed reads back as it was given.
    const int left = (colWidthPx(colL) * a.dxL + 512) / 1024;
    const int top = (rowHeightPx(rwT) * a.dyT + 128) / 256;
    // Width is the far offset within colR, minus the near offset, plus every whole column from
    // colL up to colR. Example: the anchor above gives left (64 * 160 + 512) / 1024 = 10, far (64
    // * 736 + 512) / 1024 = 46, width 46 - 10 + 64 = 100.
    long long w = (colWidthPx(colR) * a.dxR + 512) / 1024 - left;
    for (int c = colL; c < colR; ++c) w += colWidthPx(c);
    long long h = (rowHeightPx(rwB) * a.dyB + 128) / 256 - top;
    for (int r = rwT; r < rwB; ++r) h += rowHeightPx(r);
    // An anchor whose far corner lies before its near one reports size 0.
    if (width) *width = static_cast<int>(std::max(0LL, w));
    if (height) *height = static_cast<int>(std::max(0LL, h));
    if (offsetX) *offsetX = left;
    if (offsetY) *offsetY = top;
}

// ---- Pictures ----

int SheetImplT::pictureSize() {
    message().ok();
    return static_cast<int>(drawing_.pictures().size());
}

int SheetImplT::getPicture(int index, int* rowTop, int* colLeft, int* rowBottom, int* colRight, int* width,
                           int* height, int* offsetX, int* offsetY, int) {
    return message().guard(-1, [&] {
        const std::vector<xls::PlacedPicture> placed = drawing_.pictures();
        if (index < 0 || index >= static_cast<int>(placed.size())) throw qrerror("index is out of range");
        const xls::PlacedPicture& picture = placed[static_cast<size_t>(index)];
        const xls::ClientAnchor& a = picture.anchor;
        if (rowTop) *rowTop = a.rwT;
        if (colLeft) *colLeft = a.colL;
        if (rowBottom) *rowBottom = a.rwB;
        if (colRight) *colRight = a.colR;
        pictureBox(a, width, height, offsetX, offsetY);
        message().ok();
        return picture.pictureId;
    });
}

// Scales the picture's own size only when it is known and scale is positive and finite, capping
// each side at 1e6 pixels. Example: 200 by 100 at scale 1.5 becomes 300 by 150.
void SheetImplT::setPicture(int row, int col, int pictureId, double scale, int offsetX, int offsetY, int position) {
    message().guardVoid([&] {
        const auto& pictures = book_->drawingGroup().pictures();
        if (pictureId < 0 || pictureId >= static_cast<int>(pictures.size())) throw qrerror("index is out of range");
        int width = -1, height = -1;
        const xls::StoredPicture& picture = pictures[static_cast<size_t>(pictureId)];
        if (xls::pictureSizeInPixels(picture.type, picture.bytes, width, height) && scale > 0 && std::isfinite(scale)) {
            width = static_cast<int>(std::min(1e6, std::round(width * scale)));
            height = static_cast<int>(std::min(1e6, std::round(height * scale)));
        }
        setPicture2(row, col, pictureId, width, height, offsetX, offsetY, position);
    });
}

void SheetImplT::setPicture2(int row, int col, int pictureId, int width, int height, int offsetX, int offsetY,
                             int position) {
    message().guardVoid([&] {
        kBinarySheet.checkCell(row, col);
        xls::DrawingGroup& group = book_->drawingGroup();
        const auto& pictures = group.pictures();
        if (pictureId < 0 || pictureId >= static_cast<int>(pictures.size())) throw qrerror("index is out of range");
        // -1 in either dimension asks for the picture's own size; both are then read from its
        // bytes.
        if (width == -1 || height == -1) {
            const xls::StoredPicture& picture = pictures[static_cast<size_t>(pictureId)];
            if (!xls::pictureSizeInPixels(picture.type, picture.bytes, width, height))
                throw qrerror("the picture's own size is unknown: give its width and height");
        }
        if (width < 0 || height < 0) throw qrerror("width and height can't be negative");
        // Negative offsets count as 0; offsets past the cell are cut to its size, and the cut is
        // reported as a warning after the picture is added.
        offsetX = std::max(offsetX, 0);
        offsetY = std::max(offsetY, 0);
        const int cellWidth = colWidthPx(col), cellHeight = rowHeightPx(row);
        const bool cutX = offsetX > cellWidth, cutY = offsetY > cellHeight;
        if (cutX) offsetX = cellWidth;
        if (cutY) offsetY = cellHeight;
        xls::ClientAnchor anchor = anchorAt(row, col, width, height, offsetX, offsetY);
        // position 1 and 2 map to anchor flags 0x0002 and 0x0003; any other value gives 0.
        anchor.flags = position == 1 ? 0x0002 : position == 2 ? 0x0003 : 0x0000;
        drawing_.addPicture(pictureId, anchor, group);
        if (cutX && cutY)
            message().set("warning: offset_x and offset_y exceed cell's size");
        else if (cutY)
            message().set("warning: offset_y exceed cell's height");
        else if (cutX)
            message().set("warning: offset_x exceed cell's width");
        else
            message().ok();
    });
}

// ---- Comments ----

const wchar_t* SheetImplT::readComment(int row, int col) {
    return message().guard<const wchar_t*>(nullptr, [&]() -> const wchar_t* {
        kBinarySheet.checkCell(row, col);
        xls::CellNote note;
        // A cell without a comment returns null.
        if (!drawing_.findComment(row, col, note)) return nullptr;
        return returnString(note.text);
    });
}

std::vector<std::pair<int, int>> SheetImplT::commentCells() {
    std::vector<std::pair<int, int>> cells;
    for (const xls::CellNote& note : drawing_.comments()) cells.emplace_back(note.row, note.col);
    // Sorted by row, then column, as pairs compare.
    std::sort(cells.begin(), cells.end());
    return cells;
}

void SheetImplT::writeComment(int row, int col, const wchar_t* value, const wchar_t* author, int width, int height) {
    message().guardVoid([&] {
        kBinarySheet.checkCell(row, col);
        // Null text becomes empty, and a null author becomes "quire".
        xls::CellNote note{row, col, value ? value : L"", author ? author : L"quire"};
        if (width <= 0) width = kDefaultCommentWidth;
        if (height <= 0) height = kDefaultCommentHeight;
        const xls::ClientAnchor anchor = anchorAt(row, col, width, height, 0, 0);
        // A non-empty drawing problem stops the write before any comment is removed.
        if (!drawing_.problem().empty()) throw qrerror(drawing_.problem());
        // Removing first keeps at most one comment per cell, so writing again replaces it.
        drawing_.removeComment(row, col);
        drawing_.addComment(note, anchor, book_->drawingGroup());
        message().ok();
    });
}

void SheetImplT::removeComment(int row, int col) {
    message().guardVoid([&] {
        kBinarySheet.checkCell(row, col);
        drawing_.removeComment(row, col);
    });
}

}  // namespace quire
