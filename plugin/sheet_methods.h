/*
 * Declares the free functions the host calls as the sheet class's methods and property accessors.
 * Each takes the host object as self, followed by plain host types: RBInteger, RBBoolean, double,
 * REALstring or REALobject. Results come back either as the return value or through pointer
 * out-parameters, so callers must supply writable storage for every pointer argument. Cell
 * operations address one cell by row and column. Layout, printing and sheet-object operations take
 * a range, an index or only self. No parameter has a default, so every argument must be passed.
 */
#pragma once
// The host methods and property accessors of QrSheetKit.
#include "host_sdk.h"

namespace quire_plugin {

// Cells (sheet_cells.cpp)
RBInteger sheetCellType(REALobject self, RBInteger row, RBInteger col);
// sheetIsFormula and sheetIsDate answer yes or no for the cell at row, col, while sheetCellType
// just above returns the cell's kind as an integer.
RBBoolean sheetIsFormula(REALobject self, RBInteger row, RBInteger col);
RBBoolean sheetIsDate(REALobject self, RBInteger row, RBInteger col);
// sheetCellFormat hands the cell's format back as a host object, and sheetSetCellFormat takes one
// for the same row and column.
REALobject sheetCellFormat(REALobject self, RBInteger row, RBInteger col);
void sheetSetCellFormat(REALobject self, RBInteger row, RBInteger col, REALobject format);
// Each Read...Format variant has the same row, col and return type as the plain reader declared
// after it, plus a REALobject pointer through which a format object is handed back.
REALstring sheetReadStringFormat(REALobject self, RBInteger row, RBInteger col, REALobject* format);
REALstring sheetReadString(REALobject self, RBInteger row, RBInteger col);
// The writers take the value and a format object and report their outcome as an RBBoolean.
RBBoolean sheetWriteString(REALobject self, RBInteger row, RBInteger col, REALstring value, REALobject format);
double sheetReadNumberFormat(REALobject self, RBInteger row, RBInteger col, REALobject* format);
double sheetReadNumber(REALobject self, RBInteger row, RBInteger col);
RBBoolean sheetWriteNumber(REALobject self, RBInteger row, RBInteger col, double value, REALobject format);
// Boolean cells cross as RBBoolean in both directions, with the same format-pointer pairing as the
// string and number readers.
RBBoolean sheetReadBooleanFormat(REALobject self, RBInteger row, RBInteger col, REALobject* format);
RBBoolean sheetReadBoolean(REALobject self, RBInteger row, RBInteger col);
RBBoolean sheetWriteBoolean(REALobject self, RBInteger row, RBInteger col, RBBoolean value, REALobject format);
// sheetReadBlank returns only an RBBoolean with no cell value, and sheetWriteBlank takes no value,
// only the format.
RBBoolean sheetReadBlankFormat(REALobject self, RBInteger row, RBInteger col, REALobject* format);
RBBoolean sheetReadBlank(REALobject self, RBInteger row, RBInteger col);
RBBoolean sheetWriteBlank(REALobject self, RBInteger row, RBInteger col, REALobject format);
// A formula is read back as a REALstring expression, with or without its format.
REALstring sheetReadFormulaFormat(REALobject self, RBInteger row, RBInteger col, REALobject* format);
REALstring sheetReadFormula(REALobject self, RBInteger row, RBInteger col);
RBBoolean sheetWriteFormula(REALobject self, RBInteger row, RBInteger col, REALstring value, REALobject format);
// sheetWriteFormulaNum, sheetWriteFormulaString and sheetWriteFormulaBool take the expression plus
// a value of the matching type and a format, whereas sheetWriteFormula takes the expression alone.
RBBoolean sheetWriteFormulaNum(REALobject self, RBInteger row, RBInteger col, REALstring expr, double value,
                               REALobject format);
RBBoolean sheetWriteFormulaString(REALobject self, RBInteger row, RBInteger col, REALstring expr, REALstring value,
                                  REALobject format);
RBBoolean sheetWriteFormulaBool(REALobject self, RBInteger row, RBInteger col, REALstring expr, RBBoolean value,
                                REALobject format);
REALstring sheetReadComment(REALobject self, RBInteger row, RBInteger col);
// sheetWriteComment takes the comment text, an author string and an integer width and height.
// sheetRemoveComment needs only the cell.
void sheetWriteComment(REALobject self, RBInteger row, RBInteger col, REALstring value, REALstring author,
                       RBInteger width, RBInteger height);
void sheetRemoveComment(REALobject self, RBInteger row, RBInteger col);
// Errors cross as an integer code. Unlike the cell writers above, sheetWriteError returns nothing.
RBInteger sheetReadError(REALobject self, RBInteger row, RBInteger col);
void sheetWriteError(REALobject self, RBInteger row, RBInteger col, RBInteger error, REALobject format);
// Dates cross as REALobject rather than double: when read, with or without a format, and when
// written by sheetWriteDate.
REALobject sheetReadDateFormat(REALobject self, RBInteger row, RBInteger col, REALobject* format);
REALobject sheetReadDate(REALobject self, RBInteger row, RBInteger col);
RBBoolean sheetWriteDate(REALobject self, RBInteger row, RBInteger col, REALobject value, REALobject format);
// The source row and column come first, then the destination.
RBBoolean sheetCopyCell(REALobject self, RBInteger rowSrc, RBInteger colSrc, RBInteger rowDst, RBInteger colDst);

}  // namespace quire_plugin

namespace quire_plugin {

// Layout, printing and sheet objects (sheet_layout.cpp)
RBInteger sheetColWidthPx(REALobject self, RBInteger col);
// sheetColWidthPx and sheetRowHeightPx return whole pixels as RBInteger, while sheetColWidth and
// sheetRowHeight further down return double.
RBInteger sheetRowHeightPx(REALobject self, RBInteger row);
// After the range and two double bounds, the Ex form takes four flags (allowBlank, hideDropDown,
// showInputMessage, showErrorMessage), the prompt and error titles and texts, and an errorStyle
// integer. The plain form declared next stops at value2.
void sheetAddDataValidationDoubleEx(REALobject self, RBInteger type, RBInteger op, RBInteger rowFirst,
                                    RBInteger colFirst, RBInteger rowLast, RBInteger colLast, double value1,
                                    double value2, RBBoolean allowBlank, RBBoolean hideDropDown,
                                    RBBoolean showInputMessage, RBBoolean showErrorMessage, REALstring promptTitle,
                                    REALstring prompt, REALstring errorTitle, REALstring error, RBInteger errorStyle);
void sheetAddDataValidationDouble(REALobject self, RBInteger type, RBInteger op, RBInteger rowFirst, RBInteger colFirst,
                                  RBInteger rowLast, RBInteger colLast, double value1, double value2);
// These are the string-bounded counterparts: value1 and value2 are REALstring, and the rest of
// each parameter list matches its double twin.
void sheetAddDataValidationEx(REALobject self, RBInteger type, RBInteger op, RBInteger rowFirst, RBInteger colFirst,
                              RBInteger rowLast, RBInteger colLast, REALstring value1, REALstring value2,
                              RBBoolean allowBlank, RBBoolean hideDropDown, RBBoolean showInputMessage,
                              RBBoolean showErrorMessage, REALstring promptTitle, REALstring prompt,
                              REALstring errorTitle, REALstring error, RBInteger errorStyle);
void sheetAddDataValidation(REALobject self, RBInteger type, RBInteger op, RBInteger rowFirst, RBInteger colFirst,
                            RBInteger rowLast, RBInteger colLast, REALstring value1, REALstring value2);
void sheetRemoveDataValidations(REALobject self);
void sheetApplyFilter(REALobject self);
void sheetRemoveFilter(REALobject self);
// sheetAddIgnoredError and sheetSetAutoFitArea order the range rowFirst, colFirst, rowLast,
// colLast. sheetAddHyperlink, sheetSetMerge and sheetClear take rowFirst, rowLast, colFirst,
// colLast. Arguments must follow each signature.
void sheetAddIgnoredError(REALobject self, RBInteger rowFirst, RBInteger colFirst, RBInteger rowLast, RBInteger colLast,
                          RBInteger error);
// Takes the protect flag, a password string and an integer enhancedProtection setting.
void sheetSetProtectEx(REALobject self, RBBoolean protect, REALstring password, RBInteger enhancedProtection);
// The tab colour is set either from three components or, in sheetSetTabColor, from a single
// integer colour.
void sheetSetTabRgbColor(REALobject self, RBInteger red, RBInteger green, RBInteger blue);
void sheetSetTabColor(REALobject self, RBInteger color);
// Looks a table up by index, returns a string, and writes its range and its header and totals row
// counts through six pointers.
REALstring sheetTable(REALobject self, RBInteger index, RBInteger* rowFirst, RBInteger* rowLast, RBInteger* colFirst,
                      RBInteger* colLast, RBInteger* headerRowCount, RBInteger* totalsRowCount);
// These getters return RBBoolean and write the bounds through pointers. sheetGetPrintArea writes
// rowFirst, colFirst, rowLast, colLast, whereas sheetSetPrintArea takes rowFirst, rowLast,
// colFirst, colLast.
RBBoolean sheetGetPrintRepeatRows(REALobject self, RBInteger* rowFirst, RBInteger* rowLast);
RBBoolean sheetGetPrintRepeatCols(REALobject self, RBInteger* colFirst, RBInteger* colLast);
RBBoolean sheetGetPrintArea(REALobject self, RBInteger* rowFirst, RBInteger* colFirst, RBInteger* rowLast,
                            RBInteger* colLast);
void sheetSetAutoFitArea(REALobject self, RBInteger rowFirst, RBInteger colFirst, RBInteger rowLast, RBInteger colLast);
// The link string comes before its range. sheetHyperlink reads one back by index, and
// sheetDelHyperlink removes one by index.
void sheetAddHyperlink(REALobject self, REALstring hyperlink, RBInteger rowFirst, RBInteger rowLast, RBInteger colFirst,
                       RBInteger colLast);
REALstring sheetHyperlink(REALobject self, RBInteger index, RBInteger* rowFirst, RBInteger* rowLast,
                          RBInteger* colFirst, RBInteger* colLast);
RBBoolean sheetDelHyperlink(REALobject self, RBInteger index);
// Merges are reached two ways: sheetMerge and sheetDelMergeByIndex by list index, and
// sheetGetMerge and sheetDelMerge by the row and column of a cell.
RBBoolean sheetMerge(REALobject self, RBInteger index, RBInteger* rowFirst, RBInteger* rowLast, RBInteger* colFirst,
                     RBInteger* colLast);
// Writes row and col through pointers. It is the reading side of sheetSplit below.
RBBoolean sheetSplitInfo(REALobject self, RBInteger* row, RBInteger* col);
RBBoolean sheetDelMergeByIndex(REALobject self, RBInteger index);
// sheetAddrToRowCol parses an address string into row, col and two relative flags.
// sheetRowColToAddr builds a string from the same four values.
void sheetAddrToRowCol(REALobject self, REALstring addr, RBInteger* row, RBInteger* col, RBBoolean* rowRelative,
                       RBBoolean* colRelative);
REALstring sheetRowColToAddr(REALobject self, RBInteger row, RBInteger col, RBBoolean rowRelative,
                             RBBoolean colRelative);
void sheetGetTopLeftView(REALobject self, RBInteger* row, RBInteger* col);
void sheetSetTopLeftView(REALobject self, RBInteger row, RBInteger col);
// Looks a picture up by index, returns an integer, and writes its anchor cells, size and offsets
// through eight pointers.
RBInteger sheetGetPicture(REALobject self, RBInteger index, RBInteger* rowTop, RBInteger* colLeft, RBInteger* rowBottom,
                          RBInteger* colRight, RBInteger* width, RBInteger* height, RBInteger* offsetX,
                          RBInteger* offsetY);
RBBoolean sheetGetMerge(REALobject self, RBInteger row, RBInteger col, RBInteger* rowFirst, RBInteger* rowLast,
                        RBInteger* colFirst, RBInteger* colLast);
RBBoolean sheetSetMerge(REALobject self, RBInteger rowFirst, RBInteger rowLast, RBInteger colFirst, RBInteger colLast);
RBBoolean sheetDelMerge(REALobject self, RBInteger row, RBInteger col);
// sheetSetPicture sizes the picture by a double scale and sheetSetPicture2 by integer width and
// height. Both also take an id, offsets and pos.
void sheetSetPicture(REALobject self, RBInteger row, RBInteger col, RBInteger id, double scale, RBInteger offsetX,
                     RBInteger offsetY, RBInteger pos);
void sheetSetPicture2(REALobject self, RBInteger row, RBInteger col, RBInteger id, RBInteger width, RBInteger height,
                      RBInteger offsetX, RBInteger offsetY, RBInteger pos);
// sheetSetRow applies height, format and hidden flag to one row. sheetSetCol applies width, format
// and hidden flag to colFirst..colLast.
RBBoolean sheetSetRow(REALobject self, RBInteger row, double height, REALobject format, RBBoolean hidden);
RBBoolean sheetSetCol(REALobject self, RBInteger colFirst, RBInteger colLast, double width, REALobject format,
                      RBBoolean hidden);
// Grouping takes a first and last index plus a collapsed flag.
RBBoolean sheetGroupCols(REALobject self, RBInteger colFirst, RBInteger colLast, RBBoolean collapsed);
RBBoolean sheetGroupRows(REALobject self, RBInteger rowFirst, RBInteger rowLast, RBBoolean collapsed);
// The scoped getter takes scopeId and writes hidden as RBInteger, while sheetNamedRangeScoped
// writes hidden as RBBoolean, so the two pointers differ in type.
RBBoolean sheetGetNamedRangeScoped(REALobject self, REALstring name, RBInteger* rowFirst, RBInteger* rowLast,
                                   RBInteger* colFirst, RBInteger* colLast, RBInteger scopeId, RBInteger* hidden);
RBBoolean sheetGetNamedRange(REALobject self, REALstring name, RBInteger* rowFirst, RBInteger* rowLast,
                             RBInteger* colFirst, RBInteger* colLast);
// Setting and deleting a named range always take scopeId; neither has an unscoped form.
RBBoolean sheetSetNamedRange(REALobject self, REALstring name, RBInteger rowFirst, RBInteger rowLast,
                             RBInteger colFirst, RBInteger colLast, RBInteger scopeId);
RBBoolean sheetDelNamedRange(REALobject self, REALstring name, RBInteger scopeId);
// Reads a named range by index, returns its name and writes its bounds through pointers.
REALstring sheetNamedRange(REALobject self, RBInteger index, RBInteger* rowFirst, RBInteger* rowLast,
                           RBInteger* colFirst, RBInteger* colLast);
REALstring sheetNamedRangeScoped(REALobject self, RBInteger index, RBInteger* rowFirst, RBInteger* rowLast,
                                 RBInteger* colFirst, RBInteger* colLast, RBInteger* scopeId, RBBoolean* hidden);
void sheetSetPrintRepeatRows(REALobject self, RBInteger rowFirst, RBInteger rowLast);
void sheetSetPrintRepeatCols(REALobject self, RBInteger colFirst, RBInteger colLast);
void sheetSetPrintArea(REALobject self, RBInteger rowFirst, RBInteger rowLast, RBInteger colFirst, RBInteger colLast);
// Print fit is given as pages wide and pages high. The getter writes both through pointers and
// returns RBBoolean.
void sheetSetPrintFit(REALobject self, RBInteger wPages, RBInteger hPages);
RBBoolean sheetGetPrintFit(REALobject self, RBInteger* wPages, RBInteger* hPages);
// Rows and columns are removed or inserted over first..last and report an RBBoolean.
RBBoolean sheetRemoveRow(REALobject self, RBInteger first, RBInteger last);
RBBoolean sheetRemoveCol(REALobject self, RBInteger first, RBInteger last);
RBBoolean sheetInsertRow(REALobject self, RBInteger first, RBInteger last);
RBBoolean sheetInsertCol(REALobject self, RBInteger first, RBInteger last);
RBBoolean sheetRowHidden(REALobject self, RBInteger row);
void sheetSetRowHidden(REALobject self, RBInteger row, RBBoolean hidden);
RBBoolean sheetColHidden(REALobject self, RBInteger col);
void sheetSetColHidden(REALobject self, RBInteger col, RBBoolean hidden);
double sheetRowHeight(REALobject self, RBInteger row);
double sheetColWidth(REALobject self, RBInteger col);
// Header and footer each take their text and a double margin.
RBBoolean sheetSetFooter(REALobject self, REALstring footer, double margin);
RBBoolean sheetSetHeader(REALobject self, REALstring header, double margin);
void sheetSplit(REALobject self, RBInteger row, RBInteger col);
// Breaks are set per column or row with an on/off flag. The getters take an index and return an
// RBInteger.
RBBoolean sheetSetVerPageBreak(REALobject self, RBInteger col, RBBoolean pageBreak);
RBBoolean sheetSetHorPageBreak(REALobject self, RBInteger row, RBBoolean pageBreak);
RBInteger sheetGetVerPageBreak(REALobject self, RBInteger index);
RBInteger sheetGetHorPageBreak(REALobject self, RBInteger index);
// Clearing print repeats or the print area takes only self.
void sheetClearPrintRepeats(REALobject self);
void sheetClearPrintArea(REALobject self);
void sheetClear(REALobject self, RBInteger rowFirst, RBInteger rowLast, RBInteger colFirst, RBInteger colLast);
// The constructor hook receives only self.
void sheetConstructor(REALobject self);

}  // namespace quire_plugin
