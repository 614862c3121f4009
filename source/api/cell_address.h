#pragma once
#include <string>

#include "common/a1.h"

namespace quire {

// A1 references. The converter accepts rows -1..1048575 and columns -1..16383 (-1 leaves the
// part out) and throws qrerror with the row or column range message otherwise.
std::wstring rowColToAddr(int row, int col, bool rowRelative, bool colRelative);

// Parses an A1 reference; null out-parameters are skipped. Both flags start true.
void addrToRowCol(const wchar_t* addr, int* row, int* col, bool* rowRelative, bool* colRelative);

}  // namespace quire
