#pragma once
// Copying rows, sheets and whole books between two books of either kind, through the flat entry
// points only. One Copier serves one call: every source format, font and picture it meets is
// re-created in the destination once and reused from then on.
#include <functional>
#include <map>
#include <string>

#include "copy/copy_functions.h"
#include "copy/copy_options.h"
#include "copy/copy_warnings.h"

namespace quire::copy {

// A debug trace line: a label and its value as text (empty for lines that have none).
using Trace = std::function<void(const char* label, const std::string& value)>;

class Copier {
public:
    // The caller has checked the table with firstMissingEntry for the kind of copy it makes.
    Copier(const Functions& functions, const Options& options, BookHandle sourceBook, BookHandle destBook,
           Trace trace = {});

    // Every sheet of the source book into new sheets of the destination, in order, with the
    // reference and colour modes and the active sheet.
    void copyBook();
    // One sheet into `dest`, or into a new sheet of the destination book when `dest` is null.
    // The destination sheet, or null when no sheet could be added.
    SheetHandle copySheet(SheetHandle source, SheetHandle dest);
    // One row onto another; merged ranges through the source row follow when `withMerges`.
    void copyRow(SheetHandle source, int sourceRow, SheetHandle dest, int destRow, bool withMerges);

    // The mappings from the source book into the destination book.
    int mapColor(int color);
    FontHandle mapFont(FontHandle font);
    FormatHandle mapFormat(FormatHandle format);
    int mapPicture(int index);

    const Warnings& warnings() const { return warnings_; }

private:
    void copyCell(SheetHandle source, int sourceRow, SheetHandle dest, int destRow, int col);
    bool copyFormula(SheetHandle source, int sourceRow, SheetHandle dest, int destRow, int col, int type,
                     FormatHandle format);
    bool writeValue(SheetHandle source, int sourceRow, SheetHandle dest, int destRow, int col, int type,
                    FormatHandle format);
    void copyFormatProperties(FormatHandle source, FormatHandle dest);
    void copyCustomNumFormat(FormatHandle source, FormatHandle dest);
    void copyRowMerges(SheetHandle source, int sourceRow, SheetHandle dest, int destRow);
    void copyComment(SheetHandle source, int sourceRow, SheetHandle dest, int destRow, int col);
    // Comments on cells outside the used range, which the cell copies do not visit.
    void copyCommentsOutside(SheetHandle source, SheetHandle dest, int firstRow, int lastRow, int firstCol,
                             int lastCol);
    void copyRowsAndColumns(SheetHandle source, SheetHandle dest, int firstRow, int lastRow);
    void copyColumns(SheetHandle source, SheetHandle dest);
    // The width to set for a source column whose colWidth is `width`.
    double storedColWidth(SheetHandle source, int col, double width) const;
    void measureDateShift();
    // The number of a source cell, a date moved into the destination's date system.
    double numberFor(SheetHandle source, int row, int col) const;
    void copyViewAndPage(SheetHandle source, SheetHandle dest);
    void copyPrintRanges(SheetHandle source, SheetHandle dest);
    void copyNamedRanges(SheetHandle source, SheetHandle dest);
    void copyMerges(SheetHandle source, SheetHandle dest);
    void copyPictures(SheetHandle source, SheetHandle dest);
    SheetHandle addDestSheet(SheetHandle source);

    // The destination's message after a call that reports only through it.
    std::string destMessage() const;
    bool destAccepted() const { return destMessage() == "ok" || destMessage().rfind("warning", 0) == 0; }
    bool fitsDest(int row, int col) const { return row >= 0 && row < destRows_ && col >= 0 && col < destCols_; }
    void trace(const char* label, const std::string& value = {}) const;
    void trace(const char* label, long long value) const { trace(label, std::to_string(value)); }

    const Functions& f_;
    Options options_;
    BookHandle sourceBook_;
    BookHandle destBook_;
    Trace trace_;
    bool sameBook_;
    bool sourceRgb_ = false;
    bool sourceBinary_ = false;
    double dateShift_ = 0;  // days added to dates when the two books count from different days
    int destRows_;
    int destCols_;
    std::map<FormatHandle, FormatHandle> formats_;
    std::map<FontHandle, FontHandle> fonts_;
    std::map<int, int> pictures_;
    Warnings warnings_;
};

}  // namespace quire::copy
