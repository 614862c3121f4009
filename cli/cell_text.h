#pragma once
// What a cell holds, as the command prints it.
#include <string>

#include "quire.h"

namespace quire::cli {

struct CellText {
    enum Kind { Empty, Number, Date, Text, Boolean, Error };
    Kind kind = Empty;
    std::string text;  // UTF-8; for numbers the shortest form that reads back as the same double
};

// The cell's value (a formula's cached result), or with `formulas` a formula's text after "=".
CellText readCell(BookHandle book, SheetHandle sheet, int row, int col, bool formulas);

// The shortest decimal form that reads back as exactly `value`.
std::string shortestNumber(double value);
// ISO 8601: "2024-03-01", "2024-03-01T13:45:00", "13:45:00", with ".250" when there are milliseconds.
std::string isoDate(BookHandle book, double value);
std::string errorText(int errorCode);

}  // namespace quire::cli
