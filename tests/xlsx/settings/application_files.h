#pragma once
// Sheets built through our interface compared with the same sheets saved by the spreadsheet
// application itself (the xw files of the shared corpus), element by element.
#include <string>
#include <vector>

#include "api/IBookT.h"

namespace quire::test {

// The application's file of that name (for example "panes01.xlsx"), or "" when the shared
// corpus or python3-lxml is missing: tests skip then.
std::string applicationFile(const std::string& name);

// Saves the book in a fresh temporary folder; the file's path, or "" when the save failed (the
// book's message says why).
std::string savedForComparison(IBookT<wchar_t>& book);

// Compares the package at `ours` with the application's file `theirs`. Each item of `parts`
// names what to compare:
//   "sheetViews"                  a child of the first worksheet, by local name, whole
//   "sheetViews -selection"       the same without the named descendants (elements or @attributes)
//   "workbook:definedNames"       a child of the workbook element
//   "workbook:sheets"             the sheet list (names, states; sheetId and r:id are names only)
// An element missing on both sides is equal. Returns "" when everything equals, otherwise the
// differences, one a line. The rules of the normalisation are in compare_settings.py.
std::string compareWithApplication(const std::string& ours, const std::string& theirs,
                                   const std::vector<std::string>& parts);

}  // namespace quire::test
