// Whole sheets and books: the cells row by row, then the rows' and columns' sizes, the view and
// page settings, print ranges, page breaks, names, merged ranges and pictures.
#include <algorithm>
#include <cmath>
#include <string>

#include "copy/copier.h"

namespace quire::copy {

namespace {
// The binary format holds 65,536 rows and 256 columns, Open XML 1,048,576 and 16,384.
constexpr int kBinaryRows = 65536, kBinaryCols = 256;
// The Open XML limits also serve copyNamedRanges, which compares a name's last row and column with
// them to recognise whole columns and whole rows.
constexpr int kOpenXmlRows = 1048576, kOpenXmlCols = 16384;

// Turns each switch into the text the trace prints, "1" for true and "0" for false.
std::string yesNo(bool value) { return value ? "1" : "0"; }
}  // namespace

// sameBook_ is set when both handles are equal, and it makes every colour, font, format and
// picture mapping pass values through unchanged. The destination's limits follow its kind: a
// binary destination gets 65,536 rows by 256 columns, and anything else, including a null
// destination book, gets the Open XML limits.
Copier::Copier(const Functions& functions, const Options& options, BookHandle sourceBook, BookHandle destBook,
               Trace trace)
    : f_(functions),
      options_(options),
      sourceBook_(sourceBook),
      destBook_(destBook),
      trace_(std::move(trace)),
      sameBook_(sourceBook == destBook) {
    // Only binary books have a BIFF version.
    const bool binaryDest = destBook_ && f_.qrBookBiffVersionW(destBook_) != 0;
    // sourceBinary_ decides how many columns copyColumns scans, and whether storedColWidth
    // converts a width at all.
    sourceBinary_ = sourceBook_ && f_.qrBookBiffVersionW(sourceBook_) != 0;
    // The book handles must already be stored, because measureDateShift reads both books' date
    // systems.
    measureDateShift();
    destRows_ = binaryDest ? kBinaryRows : kOpenXmlRows;
    destCols_ = binaryDest ? kBinaryCols : kOpenXmlCols;
}

// Works out the days to add to a source date so that it names the same day in the destination. It
// is 1462 when the source counts from 1904 and the destination from 1900, -1462 the other way
// round, and 0 when both books use the same system.
void Copier::measureDateShift() {
    // The shift is reset first, so a missing book or a missing date entry point leaves it at 0
    // rather than at an earlier measurement.
    dateShift_ = 0;
    if (!sourceBook_ || !destBook_ || !f_.qrBookIsDate1904W || !f_.qrSheetIsDateW) return;
    // Days from 1900-01-00 to 1904-01-01, where the 1904 date system counts from.
    constexpr double kDays1904 = 1462;
    // Example: serial 0 in a 1904 source is 1904-01-01, which becomes 0 + 1462 - 0 = 1462 in a
    // 1900 destination.
    dateShift_ = (f_.qrBookIsDate1904W(sourceBook_) ? kDays1904 : 0) - (f_.qrBookIsDate1904W(destBook_) ? kDays1904 : 0);
}

// Returns the destination library's last error text, or an empty string when there is no
// destination book or no message. A std::string cannot be built from a null pointer, so the null
// case is tested first.
std::string Copier::destMessage() const {
    const char* message = destBook_ ? f_.qrBookErrorMessageW(destBook_) : nullptr;
    return message ? message : "";
}

// Does nothing unless a trace callback was given, so callers may call it without checking.
void Copier::trace(const char* label, const std::string& value) const {
    if (trace_) trace_(label, value);
}

// Copies book-wide modes and the date system, appends a copy of every source sheet after the
// destination's existing sheets, then points the destination's active sheet at the copy of the
// source's active one.
void Copier::copyBook() {
    // The option list is built only when tracing, since it serves nothing else.
    if (trace_) {
        trace("CopyContent");
        const std::pair<const char*, bool> switches[] = {
            {"options.copyPicture", options_.copyPicture},
            {"options.copyMerge", options_.copyMerge},
            {"options.copyNamedRanges", options_.copyNamedRanges},
            {"options.copyPrintArea", options_.copyPrintArea},
            {"options.copyPrintRepeat", options_.copyPrintRepeat},
            {"options.copyPrintFit", options_.copyPrintFit},
            {"options.copyHorPageBreak", options_.copyHorPageBreak},
            {"options.copyComments", options_.copyComments},
            {"options.copyFormat", options_.copyFormat},
            {"options.copyRowHidden", options_.copyRowHidden},
            {"options.copyColHidden", options_.copyColHidden},
        };
        for (const auto& entry : switches) trace(entry.first, yesNo(entry.second));
    }
    // The switches are traced even when a book is missing; nothing is copied in that case.
    if (!sourceBook_ || !destBook_) return;
    // Book-wide modes are set before any sheet is copied, so every cell written afterwards lands
    // in a book that already has them.
    f_.qrBookSetRgbModeW(destBook_, f_.qrBookRgbModeW(sourceBook_));
    f_.qrBookSetRefR1C1W(destBook_, f_.qrBookRefR1C1W(sourceBook_));
    // A destination without sheets takes the source's date system; one with sheets keeps its own,
    // and the copied dates are moved into it.
    if (f_.qrBookSetDate1904W && f_.qrBookIsDate1904W && f_.qrBookSheetCountW(destBook_) == 0) {
        // Example: a 1904 source and an empty 1900 destination. The destination switches to 1904,
        // and the shift is measured again below.
        f_.qrBookSetDate1904W(destBook_, f_.qrBookIsDate1904W(sourceBook_));
        // Measuring again after the switch brings the shift to 0, so copied dates are not moved.
        measureDateShift();
    }
    // The copies follow whatever sheets the destination has already.
    const int firstCopy = f_.qrBookSheetCountW(destBook_);
    // Only the source's sheet count is used for the loop and for the active-sheet check below.
    const int count = f_.qrBookSheetCountW(sourceBook_);
    // Uses the trace overload that takes a number.
    trace("sheetCount", count);
    // Sheets are copied in the source's order, each one appended at the end of the destination.
    for (int index = 0; index < count; ++index) {
        trace("CopySheet");
        trace("sheetIndex", index);
        // Each sheet is fetched by its index in the source book.
        SheetHandle sheet = f_.qrBookGetSheetW(sourceBook_, index);
        if (!sheet) {
            // This trace label appears whenever a source sheet cannot be read.
            trace("sheet1 is nil");
            // A sheet that cannot be read is recorded as lost, and the remaining sheets are still
            // copied.
            warnings_.add(Loss::SheetLeftOut);
            continue;
        }
        // Passing a null destination makes copySheet append a new sheet named like the source
        // sheet.
        copySheet(sheet, nullptr);
    }
    // The source's active sheet is read after all sheets are copied.
    const int active = f_.qrBookActiveSheetW(sourceBook_);
    // Example: with 2 sheets already in the destination and source sheet 1 active, the destination
    // activates sheet 3. An index outside the source's range, such as -1, leaves the destination's
    // own choice unchanged.
    if (active >= 0 && active < count) f_.qrBookSetActiveSheetW(destBook_, firstCopy + active);
    // Marks the end of the book copy in the trace.
    trace("done");
}

// Adds a destination sheet named like the source sheet. The name is kept in a std::wstring because
// the library's pointer is only a result buffer.
SheetHandle Copier::addDestSheet(SheetHandle source) {
    const wchar_t* name = f_.qrSheetNameW(source);
    const std::wstring sheetName = name ? name : L"";
    // The trace narrows each wide character to a char.
    if (trace_) trace("sheetName", std::string(sheetName.begin(), sheetName.end()));
    // The last argument is passed as null.
    SheetHandle sheet = f_.qrBookAddSheetW(destBook_, sheetName.c_str(), nullptr);
    // A name the destination already has: the library chooses one.
    if (!sheet) sheet = f_.qrBookAddSheetW(destBook_, L"", nullptr);
    // Null comes back only when both add calls fail; copySheet then stops.
    return sheet;
}

// Copies into dest, or into a newly appended sheet when dest is null, and returns that sheet. It
// returns null when a book, the source sheet or the new sheet is missing. The order is cells row
// by row, comments outside the cell range, row and column sizes, view and page settings, print
// settings, then names, merges and pictures as the options allow.
SheetHandle Copier::copySheet(SheetHandle source, SheetHandle dest) {
    trace("CopySheet");
    if (!sourceBook_ || !destBook_ || !source) {
        if (!sourceBook_) trace("book1 is nil");
        if (!destBook_) trace("book2 is nil");
        if (!source) trace("sheet1 is nil");
        return nullptr;
    }
    if (!dest) dest = addDestSheet(source);
    // Nothing is copied when no destination sheet could be made.
    if (!dest) return nullptr;
    // The trace prints the destination handle as an unsigned number.
    if (trace_) trace("sheet2", std::to_string(reinterpret_cast<unsigned long long>(dest)));

    // The loops treat the last row and last column as one past the last used ones.
    const int firstRow = f_.qrSheetFirstRowW(source), lastRow = f_.qrSheetLastRowW(source);
    const int firstCol = f_.qrSheetFirstColW(source), lastCol = f_.qrSheetLastColW(source);
    trace("firstRow", firstRow);
    trace("lastRow", lastRow);
    trace("firstCol", firstCol);
    trace("lastCol", lastCol);
    // Each row keeps its own index in the destination.
    for (int row = firstRow; row < lastRow; ++row) copyRow(source, row, dest, row, false);
    // Needs the commentCells entry. linkedFunctions fills it, and the function skips cells inside
    // the range the row loop covered.
    if (options_.copyComments && f_.commentCells) copyCommentsOutside(source, dest, firstRow, lastRow, firstCol, lastCol);
    copyRowsAndColumns(source, dest, firstRow, lastRow);
    copyViewAndPage(source, dest);
    copyPrintRanges(source, dest);
    if (options_.copyNamedRanges) copyNamedRanges(source, dest);
    if (options_.copyMerge) copyMerges(source, dest);
    // Within one book, no pictures are placed at all.
    if (options_.copyPicture && !sameBook_) copyPictures(source, dest);
    return dest;
}

// Copies comments on cells outside the scanned range to the same cell in the destination. Example:
// with rows 0 to 10 scanned, a comment at row 20, column 2 is copied to row 20, column 2. A
// comment at row 70,000 with a binary destination is recorded as RowPastEnd. When a cell is past
// both limits, the row test decides the warning, so it counts as RowPastEnd.
void Copier::copyCommentsOutside(SheetHandle source, SheetHandle dest, int firstRow, int lastRow, int firstCol,
                                 int lastCol) {
    for (const auto& [row, col] : f_.commentCells(source)) {
        if (row >= firstRow && row < lastRow && col >= firstCol && col < lastCol) continue;
        if (!fitsDest(row, col)) {
            warnings_.add(row >= destRows_ ? Loss::RowPastEnd : Loss::ColumnPastEnd);
            continue;
        }
        copyComment(source, row, dest, row, col);
    }
}

// Every row of the used range gets the source's height and hidden flag, even when it matches the
// destination's. Rows at or past the destination's limit are dropped without a warning. Columns
// are handled only when all three column entry points exist.
void Copier::copyRowsAndColumns(SheetHandle source, SheetHandle dest, int firstRow, int lastRow) {
    // The row step runs only when its option is on and all three row entry points are present.
    if (options_.copyRowHidden && f_.qrSheetRowHeightW && f_.qrSheetRowHiddenW && f_.qrSheetSetRowW) {
        trace("copy row heights...");
        // The loop stops at the smaller of the used range's end and the destination's row limit.
        for (int row = firstRow; row < lastRow && row < destRows_; ++row) {
            // The null argument leaves the row's format unset.
            if (!f_.qrSheetSetRowW(dest, row, f_.qrSheetRowHeightW(source, row), nullptr,
                                   f_.qrSheetRowHiddenW(source, row)))
                warnings_.add(Loss::SettingRefused, destMessage());
        }
    }
    if (options_.copyColHidden && f_.qrSheetColWidthW && f_.qrSheetColHiddenW && f_.qrSheetSetColW)
        copyColumns(source, dest);
}

// Gives the width to set for a column. Widths of binary sources, widths below 1, sources without a
// pixel-width entry point, and widths that no digit width reproduces are returned unchanged. The
// search tries digit widths 1 to 199 until one turns the pixel width back into the reported width.
double Copier::storedColWidth(SheetHandle source, int col, double width) const {
    // An Open XML sheet reports a width as shown, without the cell margins, where both kinds take
    // (and binary sheets report) the width the file stores, margins included: that one is found
    // again from the pixel width and the digit width whose margins give the shown width.
    if (sourceBinary_ || !f_.qrSheetColWidthPxW || width < 1) return width;
    const int pixels = f_.qrSheetColWidthPxW(source, col);
    for (int digit = 1; digit < 200; ++digit) {
        // Digits narrower than 13 pixels have 8 pixels of margins. From 13 on it is 16, plus 8
        // more for every 16 pixels past 13: digit 29 gives 24.
        const int margins = digit < 13 ? 8 : ((digit - 13) / 16) * 8 + 16;
        // Example: 64 pixels with digit 7 gives floor((64 - 8 + 3) * 100 / 7 + 0.5) / 100 = 8.43.
        // If the reported width is 8.43, the width returned is floor(64 / 7 * 256) / 256 = 2340 /
        // 256 = 9.140625.
        const double shown = std::floor((pixels - margins + 3) * 100.0 / digit + 0.5) / 100;
        // Both sides are rounded to hundredths, so a near-exact comparison is enough.
        if (std::fabs(shown - width) < 1e-9) return std::floor(static_cast<double>(pixels) / digit * 256) / 256;
    }
    return width;
}

// Scans columns up to the smaller of the source kind's limit and the destination's limit. Example:
// columns 2 to 4 differ with width 20 and not hidden, and column 5 matches the destination; one
// set call then covers columns 2 to 4.
void Copier::copyColumns(SheetHandle source, SheetHandle dest) {
    // Empty columns are sized and hidden too, so every column the source can have is read; runs
    // of columns that differ from the destination's are set as one range each.
    const int sourceCols = sourceBinary_ ? kBinaryCols : kOpenXmlCols;
    // A binary source never has columns past 256, so the scan stops there.
    const int cols = std::min(sourceCols, destCols_);
    // runStart of -1 means no run is open.
    int runStart = -1;
    double runWidth = 0;
    int runHidden = 0;
    // endRun does nothing when no run is open, so it can close the last run unconditionally.
    auto endRun = [&](int last) {
        if (runStart < 0) return;
        if (!f_.qrSheetSetColW(dest, runStart, last, runWidth, nullptr, runHidden))
            warnings_.add(Loss::SettingRefused, destMessage());
        // Closing resets runStart, so the next differing column opens a new run.
        runStart = -1;
    };
    // Every column in the range is read, empty ones included.
    for (int col = 0; col < cols; ++col) {
        const int hidden = f_.qrSheetColHiddenW(source, col) != 0;
        const double shown = f_.qrSheetColWidthW(source, col);
        // A column differs when its shown width or hidden flag differs from the destination's.
        const bool differs = shown != f_.qrSheetColWidthW(dest, col) || hidden != (f_.qrSheetColHiddenW(dest, col) != 0);
        // Columns that match get width 0; it is never used, since they do not join a run.
        const double width = differs ? storedColWidth(source, col, shown) : 0;
        // A run ends at a column that matches, or that has another stored width or hidden flag.
        // That same column can then open the next run below.
        if (runStart >= 0 && (!differs || width != runWidth || hidden != runHidden)) endRun(col - 1);
        if (differs && runStart < 0) {
            runStart = col;
            runWidth = width;
            runHidden = hidden;
        }
    }
    // The last run reaches the final scanned column.
    endRun(cols - 1);
}

// Copies these view and page settings whatever the options say, each one read from the source and
// set on the destination.
void Copier::copyViewAndPage(SheetHandle s, SheetHandle d) {
    f_.qrSheetSetDisplayGridlinesW(d, f_.qrSheetDisplayGridlinesW(s));
    f_.qrSheetSetPrintGridlinesW(d, f_.qrSheetPrintGridlinesW(s));
    f_.qrSheetSetZoomW(d, f_.qrSheetZoomW(s));
    f_.qrSheetSetPrintZoomW(d, f_.qrSheetPrintZoomW(s));
    f_.qrSheetSetLandscapeW(d, f_.qrSheetLandscapeW(s));
    f_.qrSheetSetPaperW(d, f_.qrSheetPaperW(s));
    f_.qrSheetSetHCenterW(d, f_.qrSheetHCenterW(s));
    f_.qrSheetSetVCenterW(d, f_.qrSheetVCenterW(s));
    f_.qrSheetSetHiddenW(d, f_.qrSheetHiddenW(s));
    f_.qrSheetSetProtectW(d, f_.qrSheetProtectW(s));
    f_.qrSheetSetPrintRowColW(d, f_.qrSheetPrintRowColW(s));
    f_.qrSheetSetGroupSummaryBelowW(d, f_.qrSheetGroupSummaryBelowW(s));
    f_.qrSheetSetGroupSummaryRightW(d, f_.qrSheetGroupSummaryRightW(s));
    // Starting at 0 means a getter that writes nothing places the view at row 0, column 0.
    int topRow = 0, leftCol = 0;
    f_.qrSheetGetTopLeftViewW(s, &topRow, &leftCol);
    f_.qrSheetSetTopLeftViewW(d, topRow, leftCol);
    f_.qrSheetSetMarginLeftW(d, f_.qrSheetMarginLeftW(s));
    f_.qrSheetSetMarginRightW(d, f_.qrSheetMarginRightW(s));
    f_.qrSheetSetMarginTopW(d, f_.qrSheetMarginTopW(s));
    f_.qrSheetSetMarginBottomW(d, f_.qrSheetMarginBottomW(s));
    // Each text is the source book's result buffer until its next call: keep a copy first.
    const double headerMargin = f_.qrSheetHeaderMarginW(s);
    const wchar_t* header = f_.qrSheetHeaderW(s);
    const std::wstring headerText = header ? header : L"";
    f_.qrSheetSetHeaderW(d, headerText.c_str(), headerMargin);
    // The footer follows the same order as the header: margin first, then the text copied at once.
    const double footerMargin = f_.qrSheetFooterMarginW(s);
    const wchar_t* footer = f_.qrSheetFooterW(s);
    const std::wstring footerText = footer ? footer : L"";
    f_.qrSheetSetFooterW(d, footerText.c_str(), footerMargin);
}

// Copies the print fit, horizontal page breaks, repeated rows and columns, the print area and
// vertical page breaks, each under its own option or entry-point checks.
void Copier::copyPrintRanges(SheetHandle s, SheetHandle d) {
    if (options_.copyPrintFit) {
        // Fit values start at 0 and are used only when the source reports that it fits its pages.
        int wide = 0, tall = 0;
        // Only a source that fits its pages: setting a fit turns fitting on.
        if (f_.qrSheetGetPrintFitW(s, &wide, &tall)) f_.qrSheetSetPrintFitW(d, wide, tall);
    }
    if (options_.copyHorPageBreak) {
        // Breaks are read by index from the source.
        const int count = f_.qrSheetGetHorPageBreakSizeW(s);
        trace("HorPageBreakSize", count);
        for (int i = 0; i < count; ++i) {
            const int row = f_.qrSheetGetHorPageBreakW(s, i);
            // Each break keeps its row. A refusal is recorded with the destination's message, and
            // the remaining breaks are still copied.
            if (!f_.qrSheetSetHorPageBreakW(d, row, 1)) warnings_.add(Loss::SettingRefused, destMessage());
        }
    }
    if (options_.copyPrintRepeat && f_.qrSheetPrintRepeatColsW && f_.qrSheetSetPrintRepeatColsW &&
        f_.qrSheetPrintRepeatRowsW && f_.qrSheetSetPrintRepeatRowsW) {
        // The columns and the rows share these two locals, each query filling them anew.
        int first = 0, last = 0;
        if (f_.qrSheetPrintRepeatColsW(s, &first, &last)) {
            // Only the end column is checked against the destination's width. A range past it is
            // recorded without a message, since the destination was not asked.
            if (last < destCols_) f_.qrSheetSetPrintRepeatColsW(d, first, last);
            else warnings_.add(Loss::SettingRefused);
        }
        if (f_.qrSheetPrintRepeatRowsW(s, &first, &last)) {
            // The end row is checked against the destination's height in the same way.
            if (last < destRows_) f_.qrSheetSetPrintRepeatRowsW(d, first, last);
            else warnings_.add(Loss::SettingRefused);
        }
    }
    if (options_.copyPrintArea && f_.qrSheetPrintAreaW && f_.qrSheetSetPrintAreaW) {
        // The print area's four bounds start at 0 and are filled by the source query.
        int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0;
        if (f_.qrSheetPrintAreaW(s, &rowFirst, &rowLast, &colFirst, &colLast)) {
            // Only the bottom-right corner is checked against the destination's limits.
            if (fitsDest(rowLast, colLast)) f_.qrSheetSetPrintAreaW(d, rowFirst, rowLast, colFirst, colLast);
            else warnings_.add(Loss::SettingRefused);
        }
    }
    // Vertical page breaks are carried whatever the switches say.
    if (f_.qrSheetGetVerPageBreakSizeW && f_.qrSheetGetVerPageBreakW && f_.qrSheetSetVerPageBreakW) {
        // Vertical breaks are read by index like the horizontal ones.
        const int count = f_.qrSheetGetVerPageBreakSizeW(s);
        trace("VerPageBreakSize", count);
        for (int i = 0; i < count; ++i) {
            const int col = f_.qrSheetGetVerPageBreakW(s, i);
            // Each break keeps its column, and a refusal is recorded with the destination's
            // message.
            if (!f_.qrSheetSetVerPageBreakW(d, col, 1)) warnings_.add(Loss::SettingRefused, destMessage());
        }
    }
}

// Copies the source sheet's names with their ranges. A name is skipped when it comes back null or
// is a print area or print title; a name past the destination's limits or refused by it is
// recorded as a loss.
void Copier::copyNamedRanges(SheetHandle s, SheetHandle d) {
    if (!f_.qrSheetNamedRangeSizeW || !f_.qrSheetNamedRangeW || !f_.qrSheetSetNamedRangeW) return;
    const int count = f_.qrSheetNamedRangeSizeW(s);
    trace("NamedRangeSize", count);
    for (int i = 0; i < count; ++i) {
        // Scope and hidden are filled by the query along with the range.
        int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0, scope = 0, hidden = 0;
        const wchar_t* name = f_.qrSheetNamedRangeW(s, i, &rowFirst, &rowLast, &colFirst, &colLast, &scope, &hidden);
        if (!name) continue;
        // The name is copied because the returned pointer is the source library's buffer.
        const std::wstring kept = name;
        // Print areas and titles are listed too; their own steps carry them.
        if (kept.rfind(L"_xlnm.", 0) == 0 || kept == L"Print_Area" || kept == L"Print_Titles") continue;
        // Whole columns and rows stay whole in a destination of other size.
        if (rowFirst == 0 && rowLast >= destRows_ && rowLast == kOpenXmlRows - 1) rowLast = destRows_ - 1;
        // Whole rows are clamped to the destination's last column in the same way.
        if (colFirst == 0 && colLast >= destCols_ && colLast == kOpenXmlCols - 1) colLast = destCols_ - 1;
        // Both a range that does not fit and a refusal from the destination record SettingRefused.
        if (!fitsDest(rowLast, colLast) || !f_.qrSheetSetNamedRangeW(d, kept.c_str(), rowFirst, rowLast, colFirst, colLast))
            warnings_.add(Loss::SettingRefused, destMessage());
    }
}

// Copies each merged range as is. Merges the source cannot report are skipped silently, and ranges
// past the destination's limits or refused by it are recorded as MergeRefused.
void Copier::copyMerges(SheetHandle s, SheetHandle d) {
    if (!f_.qrSheetMergeSizeW || !f_.qrSheetMergeW || !f_.qrSheetSetMergeW) return;
    // Merges are read by index from the source.
    const int count = f_.qrSheetMergeSizeW(s);
    trace("MergeSize", count);
    for (int i = 0; i < count; ++i) {
        int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0;
        if (!f_.qrSheetMergeW(s, i, &rowFirst, &rowLast, &colFirst, &colLast)) continue;
        if (!fitsDest(rowLast, colLast) || !f_.qrSheetSetMergeW(d, rowFirst, rowLast, colFirst, colLast))
            warnings_.add(Loss::MergeRefused, destMessage());
    }
}

// Places each source picture at the same cell, size and offset. Entries with a negative id are
// skipped silently. Pictures whose data could not be added, or whose top-left cell lies outside
// the destination, are recorded as refused.
void Copier::copyPictures(SheetHandle s, SheetHandle d) {
    const int count = f_.qrSheetPictureSizeW(s);
    trace("PictureSize", count);
    for (int i = 0; i < count; ++i) {
        // All eight placement values start at 0 and are filled by the query.
        int rowTop = 0, colLeft = 0, rowBottom = 0, colRight = 0, width = 0, height = 0, offsetX = 0, offsetY = 0;
        const int id = f_.qrSheetGetPictureW(s, i, &rowTop, &colLeft, &rowBottom, &colRight, &width, &height,
                                             &offsetX, &offsetY);
        if (trace_) {
            trace("picture id", id);
            trace("rowTop", rowTop);
            trace("colLeft", colLeft);
            trace("rowBottom", rowBottom);
            trace("colRight", colRight);
            trace("width", width);
            trace("height", height);
            trace("offset_x", offsetX);
            trace("offset_y", offsetY);
        }
        if (id < 0) continue;
        // mapPicture adds each book picture to the destination only once, so a picture placed
        // several times is stored once.
        const int mapped = mapPicture(id);
        if (mapped < 0 || !fitsDest(rowTop, colLeft)) {
            warnings_.add(Loss::PictureRefused, destMessage());
            continue;
        }
        // The set call's result is not used; the check below decides whether to warn.
        f_.qrSheetSetPicture2W(d, rowTop, colLeft, mapped, width, height, offsetX, offsetY, 0);
        if (!destAccepted()) warnings_.add(Loss::PictureRefused, destMessage());
    }
}

}  // namespace quire::copy
