#pragma once
// Packages with inline-string cells, and readings of a book through the public functions and
// through openpyxl, for the inline-string suites.
#include <string>

#include "cell_dump.h"
#include "quire.h"

namespace quire::test {

// A one-sheet package around `sheetData`: shared strings "shared one" and "shared two", and
// a second cell format (index 1) with the number format 164 "0.000".
std::string inlinePackage(const std::string& sheetData);
// The same sheet part alone, for readers of a part.
std::string inlineSheetPart(const std::string& sheetData);

// Every worksheet cell as the public functions read it, in the dump format of cell_dump.h.
CellDump dumpThroughCApi(BookHandle book);
// The cells as openpyxl reads the file; false with `error` set when python fails.
bool openpyxlDump(const std::string& path, CellDump& dump, std::string& error);
// openpyxl leaves the _xHHHH_ escapes of inline strings as the file spells them, where we (and
// openpyxl itself for shared strings) read the characters they stand for: decodes them.
void decodeEscapesOpenpyxlLeaves(CellDump& dump);
// How many cells of the first sheet's part are written as inline strings.
int savedInlineCells(const std::string& path);

// A book loaded from a file through the public functions; null with `message` set on failure.
BookHandle loadedBook(const std::string& path, std::string& message);
// Saves through the public functions; false with `message` set on failure.
bool savedBook(BookHandle book, const std::string& path, std::string& message);
// Fails the running test where our reading of the file through the C interface differs from
// openpyxl's (with the escapes openpyxl leaves decoded, when asked), or gives another count of cells.
void expectReadAsOpenpyxlReads(const std::string& path, std::size_t cells, bool decodeOpenpyxlEscapes);

}  // namespace quire::test
