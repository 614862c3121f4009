#pragma once
// The texts of the workbook's defined names that the sheets read and write: areas of one
// sheet ("Sheet1!$A$1:$B$2", "'My Sheet'!$1:$3", "Sheet1!$A:$B"), lists of them joined by ","
// (print titles), and the order in which the spreadsheet application keeps the names.
#include <string>
#include <vector>

namespace quire {

// A rectangle of one sheet, 0-based and inclusive.
struct SheetArea {
    std::wstring sheet;
    int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0;

    bool wholeRows() const;     // every column of its rows
    bool wholeColumns() const;  // every row of its columns, not also every column
};

// One area with its sheet, "$" markers optional; false for anything else (a formula, a
// constant, an error, a reference to several sheets or to another workbook, a list).
bool parseSheetArea(const std::wstring& text, SheetArea& area);
// Areas joined by ","; false when one of them is not an area.
bool parseSheetAreas(const std::wstring& text, std::vector<SheetArea>& areas);

// Absolute text of the area with its sheet, quoted when the name needs it: whole rows as
// "Sheet1!$1:$2", whole columns as "Sheet1!$A:$B", one cell as "Sheet1!$A$1".
std::wstring sheetAreaText(const SheetArea& area);
std::wstring sheetAreasText(const std::vector<SheetArea>& areas);

// The sheet named before the first "!" outside string literals ("Sheet1" of "SUM(Sheet1!A1)");
// empty when there is none.
std::wstring firstReferencedSheet(const std::wstring& text);

// The text with every reference to sheet `from` made a reference to `to` (names compared as
// sheet names are); string literals are left alone.
std::wstring renameSheetInText(const std::wstring& text, const std::wstring& from, const std::wstring& to);

// Negative, zero or positive as the application orders two names: without regard to case
// and accents, punctuation before digits before letters; built-in names by their text
// after "_xlnm.".
int compareDefinedNameTexts(const std::wstring& a, const std::wstring& b);

}  // namespace quire
