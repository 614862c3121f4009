/*
 * Builds the qrerror messages behind SheetLimits' range and order checks; each check returns
 * quietly when its value passes.
 */
#include "common/sheet_limits.h"

#include <string>

#include "common/qrerror.h"

namespace quire {
namespace {

// Example: checkRow(70000) on kBinarySheet throws "row must be in range 0-65535".
[[noreturn]] void outOfRange(const char* name, int last) {
    throw qrerror(std::string(name) + " must be in range 0-" + std::to_string(last));
}

}  // namespace

void SheetLimits::checkRow(int row, const char* name) const {
    if (!hasRow(row)) outOfRange(name, lastRow);
}

void SheetLimits::checkCol(int col, const char* name) const {
    if (!hasCol(col)) outOfRange(name, lastCol);
}

// Equal bounds pass, so a span of one row is in order.
void SheetLimits::checkRowOrder(int rowFirst, int rowLast) {
    if (rowLast < rowFirst) throw qrerror("rowLast must be greater than or equal to rowFirst");
}

void SheetLimits::checkColOrder(int colFirst, int colLast) {
    if (colLast < colFirst) throw qrerror("colLast must be greater than or equal to colFirst");
}

}  // namespace quire
