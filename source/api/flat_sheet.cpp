// Sheet entry points of the C interface: each forwards to one ISheet operation.
#include "handles.h"

using namespace quire::flat;

namespace {

// writeStr's storage kind: through the shared string table.
constexpr int kSharedStringKind = 2;
// writeBool's error code that marks the value as a boolean rather than an error.
constexpr int kNoErrorCode = 0xFF;

}  // namespace

extern "C" {

// Cells

int qrSheetCellTypeW(SheetHandle sheet, int row, int col) { return asSheet(sheet)->cellType(row, col); }

// Asks ISheet::isFormula about the same row and column coordinates that cellType takes.
int qrSheetIsFormulaW(SheetHandle sheet, int row, int col) { return asSheet(sheet)->isFormula(row, col); }

// The cell's format comes back as a handle usable with the qrFormat entry points.
FormatHandle qrSheetCellFormatW(SheetHandle sheet, int row, int col) {
    return toHandle(asSheet(sheet)->cellFormat(row, col));
}

// The format handle is turned back into an IFormat pointer with asFormat before it goes to the
// sheet.
void qrSheetSetCellFormatW(SheetHandle sheet, int row, int col, FormatHandle format) {
    asSheet(sheet)->setCellFormat(row, col, asFormat(format));
}

// FormatOut wraps the caller's FormatHandle pointer so ISheet::readStr can report the cell's
// format through it. The string is the return value.
const wchar_t* qrSheetReadStrW(SheetHandle sheet, int row, int col, FormatHandle* format) {
    FormatOut out(format);
    return asSheet(sheet)->readStr(row, col, out.get());
}

// Every string written through this entry point uses the shared-string storage kind, and no entry
// point in this file picks another kind.
int qrSheetWriteStrW(SheetHandle sheet, int row, int col, const wchar_t* value, FormatHandle format) {
    return asSheet(sheet)->writeStr(row, col, value, asFormat(format), kSharedStringKind);
}

// Follows the same FormatOut pattern as qrSheetReadStrW, but returns the cell's number.
double qrSheetReadNumW(SheetHandle sheet, int row, int col, FormatHandle* format) {
    FormatOut out(format);
    return asSheet(sheet)->readNum(row, col, out.get());
}

int qrSheetWriteNumW(SheetHandle sheet, int row, int col, double value, FormatHandle format) {
    return asSheet(sheet)->writeNum(row, col, value, asFormat(format));
}

// The boolean comes back as an int, and the cell's format goes out through FormatOut.
int qrSheetReadBoolW(SheetHandle sheet, int row, int col, FormatHandle* format) {
    FormatOut out(format);
    return asSheet(sheet)->readBool(row, col, out.get());
}

// kNoErrorCode tells writeBool that the cell holds a boolean, not an error. value passes through
// isTrue first.
int qrSheetWriteBoolW(SheetHandle sheet, int row, int col, int value, FormatHandle format) {
    return asSheet(sheet)->writeBool(row, col, isTrue(value), asFormat(format), kNoErrorCode);
}

// The int result is ISheet::readBlank's answer, and the format goes out through FormatOut.
int qrSheetReadBlankW(SheetHandle sheet, int row, int col, FormatHandle* format) {
    FormatOut out(format);
    return asSheet(sheet)->readBlank(row, col, out.get());
}

int qrSheetWriteBlankW(SheetHandle sheet, int row, int col, FormatHandle format) {
    return asSheet(sheet)->writeBlank(row, col, asFormat(format));
}

// Returns the formula expression, with the cell's format going out through FormatOut.
const wchar_t* qrSheetReadFormulaW(SheetHandle sheet, int row, int col, FormatHandle* format) {
    FormatOut out(format);
    return asSheet(sheet)->readFormula(row, col, out.get());
}

// Writes only the expression. The Num, Str and Bool variants below also pass a result value of
// their type along with it.
int qrSheetWriteFormulaW(SheetHandle sheet, int row, int col, const wchar_t* expr, FormatHandle format) {
    return asSheet(sheet)->writeFormula(row, col, expr, asFormat(format));
}

int qrSheetWriteFormulaNumW(SheetHandle sheet, int row, int col, const wchar_t* expr, double value,
                            FormatHandle format) {
    return asSheet(sheet)->writeFormulaNum(row, col, expr, value, asFormat(format));
}

int qrSheetWriteFormulaStrW(SheetHandle sheet, int row, int col, const wchar_t* expr, const wchar_t* value,
                            FormatHandle format) {
    return asSheet(sheet)->writeFormulaStr(row, col, expr, value, asFormat(format));
}

// The bool result value is turned from an int with isTrue before it is stored with the expression.
int qrSheetWriteFormulaBoolW(SheetHandle sheet, int row, int col, const wchar_t* expr, int value, FormatHandle format) {
    return asSheet(sheet)->writeFormulaBool(row, col, expr, isTrue(value), asFormat(format));
}

const wchar_t* qrSheetReadCommentW(SheetHandle sheet, int row, int col) {
    return asSheet(sheet)->readComment(row, col);
}

// The comment text, its author and its width and height all go to ISheet::writeComment unchanged.
void qrSheetWriteCommentW(SheetHandle sheet, int row, int col, const wchar_t* value, const wchar_t* author, int width,
                          int height) {
    asSheet(sheet)->writeComment(row, col, value, author, width, height);
}

void qrSheetRemoveCommentW(SheetHandle sheet, int row, int col) { asSheet(sheet)->removeComment(row, col); }

int qrSheetIsDateW(SheetHandle sheet, int row, int col) { return asSheet(sheet)->isDate(row, col); }

// The error comes back as a plain int, and writeErrorW below takes the same kind of int.
int qrSheetReadErrorW(SheetHandle sheet, int row, int col) { return asSheet(sheet)->readError(row, col); }

void qrSheetWriteErrorW(SheetHandle sheet, int row, int col, int error, FormatHandle format) {
    asSheet(sheet)->writeError(row, col, error, asFormat(format));
}

// Rows and columns

double qrSheetColWidthW(SheetHandle sheet, int col) { return asSheet(sheet)->colWidth(col); }

// Widths and heights come in two units: the double forms here and the whole-pixel forms in the Px
// entry points below.
double qrSheetRowHeightW(SheetHandle sheet, int row) { return asSheet(sheet)->rowHeight(row); }

int qrSheetColWidthPxW(SheetHandle sheet, int col) { return asSheet(sheet)->colWidthPx(col); }

int qrSheetRowHeightPxW(SheetHandle sheet, int row) { return asSheet(sheet)->rowHeightPx(row); }

// Applies one width, format and hidden flag to the column range colFirst to colLast in a single
// call. hidden goes through isTrue.
int qrSheetSetColW(SheetHandle sheet, int colFirst, int colLast, double width, FormatHandle format, int hidden) {
    return asSheet(sheet)->setCol(colFirst, colLast, width, asFormat(format), isTrue(hidden));
}

// This is the single-row counterpart of qrSheetSetColW, with height in place of width.
int qrSheetSetRowW(SheetHandle sheet, int row, double height, FormatHandle format, int hidden) {
    return asSheet(sheet)->setRow(row, height, asFormat(format), isTrue(hidden));
}

// Hidden state can be read and set per row and per column apart from setRow and setCol.
int qrSheetRowHiddenW(SheetHandle sheet, int row) { return asSheet(sheet)->rowHidden(row); }

int qrSheetSetRowHiddenW(SheetHandle sheet, int row, int hidden) {
    return asSheet(sheet)->setRowHidden(row, isTrue(hidden));
}

int qrSheetColHiddenW(SheetHandle sheet, int col) { return asSheet(sheet)->colHidden(col); }

int qrSheetSetColHiddenW(SheetHandle sheet, int col, int hidden) {
    return asSheet(sheet)->setColHidden(col, isTrue(hidden));
}

// Merged ranges

int qrSheetGetMergeW(SheetHandle sheet, int row, int col, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    // Looks up the merged range that covers (row, col). The four pointers receive its bounds.
    return asSheet(sheet)->getMerge(row, col, rowFirst, rowLast, colFirst, colLast);
}

int qrSheetSetMergeW(SheetHandle sheet, int rowFirst, int rowLast, int colFirst, int colLast) {
    return asSheet(sheet)->setMerge(rowFirst, rowLast, colFirst, colLast);
}

// Deletes the merge found by a cell inside it, where qrSheetDelMergeByIndexW deletes one by its
// position in the list.
int qrSheetDelMergeW(SheetHandle sheet, int row, int col) { return asSheet(sheet)->delMerge(row, col); }

// mergeSize and qrSheetMergeW together let a caller walk the merged ranges by index.
int qrSheetMergeSizeW(SheetHandle sheet) { return asSheet(sheet)->mergeSize(); }

int qrSheetMergeW(SheetHandle sheet, int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return asSheet(sheet)->merge(index, rowFirst, rowLast, colFirst, colLast);
}

int qrSheetDelMergeByIndexW(SheetHandle sheet, int index) { return asSheet(sheet)->delMergeByIndex(index); }

// Pictures

int qrSheetPictureSizeW(SheetHandle sheet) { return asSheet(sheet)->pictureSize(); }

// The trailing 0 fills ISheet::getPicture's last parameter, which the C signature does not expose.
int qrSheetGetPictureW(SheetHandle sheet, int index, int* rowTop, int* colLeft, int* rowBottom, int* colRight,
                       int* width, int* height, int* offset_x, int* offset_y) {
    return asSheet(sheet)->getPicture(index, rowTop, colLeft, rowBottom, colRight, width, height, offset_x, offset_y,
                                      0);
}

// Places the picture pictureId at (row, col), sized by scale and moved by the offsets. position is
// passed on as an int.
void qrSheetSetPictureW(SheetHandle sheet, int row, int col, int pictureId, double scale, int offset_x, int offset_y,
                        int position) {
    asSheet(sheet)->setPicture(row, col, pictureId, scale, offset_x, offset_y, position);
}

// Takes an explicit width and height instead of a scale factor, with otherwise the same placement
// as qrSheetSetPictureW.
void qrSheetSetPicture2W(SheetHandle sheet, int row, int col, int pictureId, int width, int height, int offset_x,
                         int offset_y, int position) {
    asSheet(sheet)->setPicture2(row, col, pictureId, width, height, offset_x, offset_y, position);
}

// Page breaks, panes, outline

int qrSheetGetHorPageBreakW(SheetHandle sheet, int index) { return asSheet(sheet)->getHorPageBreak(index); }

// This count goes with qrSheetGetHorPageBreakW, which reads one break by index.
int qrSheetGetHorPageBreakSizeW(SheetHandle sheet) { return asSheet(sheet)->getHorPageBreakSize(); }

int qrSheetGetVerPageBreakW(SheetHandle sheet, int index) { return asSheet(sheet)->getVerPageBreak(index); }

int qrSheetGetVerPageBreakSizeW(SheetHandle sheet) { return asSheet(sheet)->getVerPageBreakSize(); }

// pageBreak goes through isTrue, so this one call both sets and removes the break at row.
int qrSheetSetHorPageBreakW(SheetHandle sheet, int row, int pageBreak) {
    return asSheet(sheet)->setHorPageBreak(row, isTrue(pageBreak));
}

int qrSheetSetVerPageBreakW(SheetHandle sheet, int col, int pageBreak) {
    return asSheet(sheet)->setVerPageBreak(col, isTrue(pageBreak));
}

void qrSheetSplitW(SheetHandle sheet, int row, int col) { asSheet(sheet)->split(row, col); }

// The split row and column come back through the two pointers, with ISheet::splitInfo's int as the
// result.
int qrSheetSplitInfoW(SheetHandle sheet, int* row, int* col) { return asSheet(sheet)->splitInfo(row, col); }

// collapsed goes through isTrue. The grouped range is rowFirst to rowLast as given.
int qrSheetGroupRowsW(SheetHandle sheet, int rowFirst, int rowLast, int collapsed) {
    return asSheet(sheet)->groupRows(rowFirst, rowLast, isTrue(collapsed));
}

int qrSheetGroupColsW(SheetHandle sheet, int colFirst, int colLast, int collapsed) {
    return asSheet(sheet)->groupCols(colFirst, colLast, isTrue(collapsed));
}

// Where the summary row and column sit is a sheet-wide setting, read and written as plain flags.
int qrSheetGroupSummaryBelowW(SheetHandle sheet) { return asSheet(sheet)->groupSummaryBelow(); }

void qrSheetSetGroupSummaryBelowW(SheetHandle sheet, int below) { asSheet(sheet)->setGroupSummaryBelow(isTrue(below)); }

int qrSheetGroupSummaryRightW(SheetHandle sheet) { return asSheet(sheet)->groupSummaryRight(); }

void qrSheetSetGroupSummaryRightW(SheetHandle sheet, int right) { asSheet(sheet)->setGroupSummaryRight(isTrue(right)); }

// Editing the grid. The C interface always moves merges, names and hyperlinks with the cells.

void qrSheetClearW(SheetHandle sheet, int rowFirst, int rowLast, int colFirst, int colLast) {
    // Clears the rectangle from rowFirst to rowLast and colFirst to colLast. Unlike the insert and
    // remove calls below, it takes no flag.
    asSheet(sheet)->clear(rowFirst, rowLast, colFirst, colLast);
}

// Inserts and removals all pass true as the third argument, and no C signature here lets a caller
// pass false.
int qrSheetInsertColW(SheetHandle sheet, int colFirst, int colLast) {
    return asSheet(sheet)->insertCol(colFirst, colLast, true);
}

int qrSheetInsertRowW(SheetHandle sheet, int rowFirst, int rowLast) {
    return asSheet(sheet)->insertRow(rowFirst, rowLast, true);
}

int qrSheetRemoveColW(SheetHandle sheet, int colFirst, int colLast) {
    return asSheet(sheet)->removeCol(colFirst, colLast, true);
}

int qrSheetRemoveRowW(SheetHandle sheet, int rowFirst, int rowLast) {
    return asSheet(sheet)->removeRow(rowFirst, rowLast, true);
}

// Copies from the source cell to the destination cell within the same sheet.
int qrSheetCopyCellW(SheetHandle sheet, int rowSrc, int colSrc, int rowDst, int colDst) {
    return asSheet(sheet)->copyCell(rowSrc, colSrc, rowDst, colDst);
}

// The four bounds come straight from ISheet with no adjustment, so whether a last value is
// inclusive is ISheet's convention.
int qrSheetFirstRowW(SheetHandle sheet) { return asSheet(sheet)->firstRow(); }

int qrSheetLastRowW(SheetHandle sheet) { return asSheet(sheet)->lastRow(); }

int qrSheetFirstColW(SheetHandle sheet) { return asSheet(sheet)->firstCol(); }

int qrSheetLastColW(SheetHandle sheet) { return asSheet(sheet)->lastCol(); }

// View and print settings

int qrSheetDisplayGridlinesW(SheetHandle sheet) { return asSheet(sheet)->displayGridlines(); }

// Gridlines on screen and on paper are separate flags, each run through isTrue.
void qrSheetSetDisplayGridlinesW(SheetHandle sheet, int show) { asSheet(sheet)->setDisplayGridlines(isTrue(show)); }

int qrSheetPrintGridlinesW(SheetHandle sheet) { return asSheet(sheet)->printGridlines(); }

void qrSheetSetPrintGridlinesW(SheetHandle sheet, int print) { asSheet(sheet)->setPrintGridlines(isTrue(print)); }

// Screen zoom and print zoom are separate plain ints, passed unchanged.
int qrSheetZoomW(SheetHandle sheet) { return asSheet(sheet)->zoom(); }

void qrSheetSetZoomW(SheetHandle sheet, int zoom) { asSheet(sheet)->setZoom(zoom); }

int qrSheetPrintZoomW(SheetHandle sheet) { return asSheet(sheet)->printZoom(); }

void qrSheetSetPrintZoomW(SheetHandle sheet, int zoom) { asSheet(sheet)->setPrintZoom(zoom); }

// wPages and hPages are out-parameters, and the int result is ISheet::getPrintFit's.
int qrSheetGetPrintFitW(SheetHandle sheet, int* wPages, int* hPages) {
    return asSheet(sheet)->getPrintFit(wPages, hPages);
}

void qrSheetSetPrintFitW(SheetHandle sheet, int wPages, int hPages) { asSheet(sheet)->setPrintFit(wPages, hPages); }

int qrSheetLandscapeW(SheetHandle sheet) { return asSheet(sheet)->landscape(); }

// landscape goes through isTrue, while paper below stays a plain int.
void qrSheetSetLandscapeW(SheetHandle sheet, int landscape) { asSheet(sheet)->setLandscape(isTrue(landscape)); }

int qrSheetPaperW(SheetHandle sheet) { return asSheet(sheet)->paper(); }

void qrSheetSetPaperW(SheetHandle sheet, int paper) { asSheet(sheet)->setPaper(paper); }

const wchar_t* qrSheetHeaderW(SheetHandle sheet) { return asSheet(sheet)->header(); }

// The header text and its margin are set in one call, and headerMargin reads the margin back on
// its own.
int qrSheetSetHeaderW(SheetHandle sheet, const wchar_t* header, double margin) {
    return asSheet(sheet)->setHeader(header, margin);
}

double qrSheetHeaderMarginW(SheetHandle sheet) { return asSheet(sheet)->headerMargin(); }

const wchar_t* qrSheetFooterW(SheetHandle sheet) { return asSheet(sheet)->footer(); }

// The footer works like the header: text and margin together, margin readable apart.
int qrSheetSetFooterW(SheetHandle sheet, const wchar_t* footer, double margin) {
    return asSheet(sheet)->setFooter(footer, margin);
}

double qrSheetFooterMarginW(SheetHandle sheet) { return asSheet(sheet)->footerMargin(); }

int qrSheetHCenterW(SheetHandle sheet) { return asSheet(sheet)->hCenter(); }

void qrSheetSetHCenterW(SheetHandle sheet, int hCenter) { asSheet(sheet)->setHCenter(isTrue(hCenter)); }

int qrSheetVCenterW(SheetHandle sheet) { return asSheet(sheet)->vCenter(); }

void qrSheetSetVCenterW(SheetHandle sheet, int vCenter) { asSheet(sheet)->setVCenter(isTrue(vCenter)); }

// Margins are doubles passed unchanged in both directions.
double qrSheetMarginLeftW(SheetHandle sheet) { return asSheet(sheet)->marginLeft(); }

void qrSheetSetMarginLeftW(SheetHandle sheet, double margin) { asSheet(sheet)->setMarginLeft(margin); }

double qrSheetMarginRightW(SheetHandle sheet) { return asSheet(sheet)->marginRight(); }

void qrSheetSetMarginRightW(SheetHandle sheet, double margin) { asSheet(sheet)->setMarginRight(margin); }

double qrSheetMarginTopW(SheetHandle sheet) { return asSheet(sheet)->marginTop(); }

void qrSheetSetMarginTopW(SheetHandle sheet, double margin) { asSheet(sheet)->setMarginTop(margin); }

double qrSheetMarginBottomW(SheetHandle sheet) { return asSheet(sheet)->marginBottom(); }

void qrSheetSetMarginBottomW(SheetHandle sheet, double margin) { asSheet(sheet)->setMarginBottom(margin); }

int qrSheetPrintRowColW(SheetHandle sheet) { return asSheet(sheet)->printRowCol(); }

void qrSheetSetPrintRowColW(SheetHandle sheet, int print) { asSheet(sheet)->setPrintRowCol(isTrue(print)); }

// Reads the repeated-row range into the two pointers, and the int result is ISheet's.
int qrSheetPrintRepeatRowsW(SheetHandle sheet, int* rowFirst, int* rowLast) {
    return asSheet(sheet)->printRepeatRows(rowFirst, rowLast);
}

void qrSheetSetPrintRepeatRowsW(SheetHandle sheet, int rowFirst, int rowLast) {
    asSheet(sheet)->setPrintRepeatRows(rowFirst, rowLast);
}

int qrSheetPrintRepeatColsW(SheetHandle sheet, int* colFirst, int* colLast) {
    return asSheet(sheet)->printRepeatCols(colFirst, colLast);
}

void qrSheetSetPrintRepeatColsW(SheetHandle sheet, int colFirst, int colLast) {
    asSheet(sheet)->setPrintRepeatCols(colFirst, colLast);
}

// The four pointers receive the print area's bounds.
int qrSheetPrintAreaW(SheetHandle sheet, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return asSheet(sheet)->printArea(rowFirst, rowLast, colFirst, colLast);
}

void qrSheetSetPrintAreaW(SheetHandle sheet, int rowFirst, int rowLast, int colFirst, int colLast) {
    asSheet(sheet)->setPrintArea(rowFirst, rowLast, colFirst, colLast);
}

// Repeated rows and columns are cleared by this one call, while the print area has its own clear
// below.
void qrSheetClearPrintRepeatsW(SheetHandle sheet) { asSheet(sheet)->clearPrintRepeats(); }

void qrSheetClearPrintAreaW(SheetHandle sheet) { asSheet(sheet)->clearPrintArea(); }

// Defined names, tables, hyperlinks, autofilter

int qrSheetGetNamedRangeW(SheetHandle sheet, const wchar_t* name, int* rowFirst, int* rowLast, int* colFirst,
                          int* colLast, int scopeId, int* hidden) {
    // hidden arrives as an int pointer and is wrapped with BoolOut. scopeId is an input here and
    // picks which scope's name is looked up.
    BoolOut hiddenOut(hidden);
    return asSheet(sheet)->getNamedRange(name, rowFirst, rowLast, colFirst, colLast, scopeId, hiddenOut.get());
}

int qrSheetSetNamedRangeW(SheetHandle sheet, const wchar_t* name, int rowFirst, int rowLast, int colFirst,
                          int colLast) {
    // The trailing 0 is the scope argument, so names set through this entry point always get scope
    // 0, while the get and delete calls take scopeId from the caller.
    return asSheet(sheet)->setNamedRange(name, rowFirst, rowLast, colFirst, colLast, 0);
}

int qrSheetDelNamedRangeW(SheetHandle sheet, const wchar_t* name, int scopeId) {
    return asSheet(sheet)->delNamedRange(name, scopeId);
}

int qrSheetNamedRangeSizeW(SheetHandle sheet) { return asSheet(sheet)->namedRangeSize(); }

// Walks the defined names by index. Here scopeId is an out-parameter, unlike in
// qrSheetGetNamedRangeW, and hidden again goes through BoolOut.
const wchar_t* qrSheetNamedRangeW(SheetHandle sheet, int index, int* rowFirst, int* rowLast, int* colFirst,
                                  int* colLast, int* scopeId, int* hidden) {
    BoolOut hiddenOut(hidden);
    return asSheet(sheet)->namedRange(index, rowFirst, rowLast, colFirst, colLast, scopeId, hiddenOut.get());
}

int qrSheetTableSizeW(SheetHandle sheet) { return asSheet(sheet)->tableSize(); }

// Returns the table's name and fills its range and its header and totals row counts.
const wchar_t* qrSheetTableW(SheetHandle sheet, int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                             int* headerRowCount, int* totalsRowCount) {
    return asSheet(sheet)->table(index, rowFirst, rowLast, colFirst, colLast, headerRowCount, totalsRowCount);
}

int qrSheetHyperlinkSizeW(SheetHandle sheet) { return asSheet(sheet)->hyperlinkSize(); }

// Returns the hyperlink string and fills the range it covers.
const wchar_t* qrSheetHyperlinkW(SheetHandle sheet, int index, int* rowFirst, int* rowLast, int* colFirst,
                                 int* colLast) {
    return asSheet(sheet)->hyperlink(index, rowFirst, rowLast, colFirst, colLast);
}

// Deletes by index, the same index qrSheetHyperlinkW reads.
int qrSheetDelHyperlinkW(SheetHandle sheet, int index) { return asSheet(sheet)->delHyperlink(index); }

void qrSheetAddHyperlinkW(SheetHandle sheet, const wchar_t* hyperlink, int rowFirst, int rowLast, int colFirst,
                          int colLast) {
    asSheet(sheet)->addHyperlink(hyperlink, rowFirst, rowLast, colFirst, colLast);
}

// The returned handle is the one the qrAutoFilter entry points take.
AutoFilterHandle qrSheetAutoFilterW(SheetHandle sheet) { return toHandle(asSheet(sheet)->autoFilter()); }

void qrSheetApplyFilterW(SheetHandle sheet) { asSheet(sheet)->applyFilter(); }

void qrSheetRemoveFilterW(SheetHandle sheet) { asSheet(sheet)->removeFilter(); }

// Name, protection, visibility, view

const wchar_t* qrSheetNameW(SheetHandle sheet) { return asSheet(sheet)->name(); }

void qrSheetSetNameW(SheetHandle sheet, const wchar_t* name) { asSheet(sheet)->setName(name); }

int qrSheetProtectW(SheetHandle sheet) { return asSheet(sheet)->protect(); }

// enhancedProtection is passed as an int, not through isTrue, so values other than 0 and 1 reach
// ISheet unchanged.
void qrSheetSetProtectExW(SheetHandle sheet, int protect, const wchar_t* password, int enhancedProtection) {
    asSheet(sheet)->setProtectEx(isTrue(protect), password, enhancedProtection);
}

void qrSheetSetProtectW(SheetHandle sheet, int protect) {
    // No password; -1 protects everything.
    asSheet(sheet)->setProtectEx(isTrue(protect), nullptr, -1);
}

int qrSheetHiddenW(SheetHandle sheet) { return asSheet(sheet)->hidden(); }

// state is an int passed unchanged rather than run through isTrue.
int qrSheetSetHiddenW(SheetHandle sheet, int state) { return asSheet(sheet)->setHidden(state); }

// row and col are out-parameters for the top-left cell of the view.
void qrSheetGetTopLeftViewW(SheetHandle sheet, int* row, int* col) { asSheet(sheet)->getTopLeftView(row, col); }

void qrSheetSetTopLeftViewW(SheetHandle sheet, int row, int col) { asSheet(sheet)->setTopLeftView(row, col); }

int qrSheetRightToLeftW(SheetHandle sheet) { return asSheet(sheet)->rightToLeft(); }

void qrSheetSetRightToLeftW(SheetHandle sheet, int rightToLeft) { asSheet(sheet)->setRightToLeft(isTrue(rightToLeft)); }

// The arguments run rowFirst, colFirst, rowLast, colLast, unlike the rowFirst, rowLast, colFirst,
// colLast order of most range calls in this file.
void qrSheetSetAutoFitAreaW(SheetHandle sheet, int rowFirst, int colFirst, int rowLast, int colLast) {
    asSheet(sheet)->setAutoFitArea(rowFirst, colFirst, rowLast, colLast);
}

// Both relative flags come back through BoolOut, while row and col are plain int out-parameters.
void qrSheetAddrToRowColW(SheetHandle sheet, const wchar_t* addr, int* row, int* col, int* rowRelative,
                          int* colRelative) {
    BoolOut rowRelativeOut(rowRelative);
    BoolOut colRelativeOut(colRelative);
    asSheet(sheet)->addrToRowCol(addr, row, col, rowRelativeOut.get(), colRelativeOut.get());
}

const wchar_t* qrSheetRowColToAddrW(SheetHandle sheet, int row, int col, int rowRelative, int colRelative) {
    // Callers pass -1 for an absolute reference.
    return asSheet(sheet)->rowColToAddr(row, col, isPositive(rowRelative), isPositive(colRelative));
}

// red, green and blue go to ISheet unchanged, whereas qrSheetSetTabColorW takes a single colour
// int.
void qrSheetSetTabRgbColorW(SheetHandle sheet, int red, int green, int blue) {
    asSheet(sheet)->setTabRgbColor(red, green, blue);
}

void qrSheetSetTabColorW(SheetHandle sheet, int color) { asSheet(sheet)->setTabColor(color); }

// Uses the same rowFirst, colFirst, rowLast, colLast order as setAutoFitArea, with iError passed
// as a plain int.
int qrSheetAddIgnoredErrorW(SheetHandle sheet, int rowFirst, int colFirst, int rowLast, int colLast, int iError) {
    return asSheet(sheet)->addIgnoredError(rowFirst, colFirst, rowLast, colLast, iError);
}

// Data validation. The Ex variants count only positive flags as true (callers pass -1 for
// false); the short variants allow blanks, show the drop-down and both messages, and stop.

void qrSheetAddDataValidationExW(SheetHandle sheet, int type, int op, int rowFirst, int rowLast, int colFirst,
                                 int colLast, const wchar_t* value1, const wchar_t* value2, int allowBlank,
                                 int hideDropDown, int showInputMessage, int showErrorMessage,
                                 const wchar_t* promptTitle, const wchar_t* prompt, const wchar_t* errorTitle,
                                 const wchar_t* error, int errorStyle) {
    // promptTitle, prompt, errorTitle and error pass through as given, so a null pointer reaches
    // ISheet as null.
    asSheet(sheet)->addDataValidation(type, op, rowFirst, rowLast, colFirst, colLast, value1, value2,
                                      isPositive(allowBlank), isPositive(hideDropDown), isPositive(showInputMessage),
                                      isPositive(showErrorMessage), promptTitle, prompt, errorTitle, error, errorStyle);
}

void qrSheetAddDataValidationW(SheetHandle sheet, int type, int op, int rowFirst, int rowLast, int colFirst,
                               int colLast, const wchar_t* value1, const wchar_t* value2) {
    // value1 and value2 stay strings here, and the Double variants below take numbers for the same
    // two values.
    asSheet(sheet)->addDataValidation(type, op, rowFirst, rowLast, colFirst, colLast, value1, value2, true, false, true,
                                      true, nullptr, nullptr, nullptr, nullptr, 0);
}

void qrSheetAddDataValidationDoubleExW(SheetHandle sheet, int type, int op, int rowFirst, int rowLast, int colFirst,
                                       int colLast, double value1, double value2, int allowBlank, int hideDropDown,
                                       int showInputMessage, int showErrorMessage, const wchar_t* promptTitle,
                                       const wchar_t* prompt, const wchar_t* errorTitle, const wchar_t* error,
                                       int errorStyle) {
    // Handles flags the same way as qrSheetAddDataValidationExW, with double values in place of
    // strings.
    asSheet(sheet)->addDataValidationDouble(type, op, rowFirst, rowLast, colFirst, colLast, value1, value2,
                                            isPositive(allowBlank), isPositive(hideDropDown),
                                            isPositive(showInputMessage), isPositive(showErrorMessage), promptTitle,
                                            prompt, errorTitle, error, errorStyle);
}

void qrSheetAddDataValidationDoubleW(SheetHandle sheet, int type, int op, int rowFirst, int rowLast, int colFirst,
                                     int colLast, double value1, double value2) {
    // Uses the same fixed flags, empty texts and error style 0 as qrSheetAddDataValidationW.
    asSheet(sheet)->addDataValidationDouble(type, op, rowFirst, rowLast, colFirst, colLast, value1, value2, true, false,
                                            true, true, nullptr, nullptr, nullptr, nullptr, 0);
}

// Takes no range or index and forwards straight to ISheet::removeDataValidations.
void qrSheetRemoveDataValidationsW(SheetHandle sheet) { asSheet(sheet)->removeDataValidations(); }

}  // extern "C"
