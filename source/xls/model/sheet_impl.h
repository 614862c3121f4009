/*
 * Declares the worksheet model of a binary book: SheetImplT answers the public ISheetT<wchar_t>
 * calls and also hands its raw state (cell store, row map, column ranges, merges, page breaks,
 * view, page and protection settings) by reference to the engine side that reads and writes the
 * file. Records that the model does not interpret are held in ordered kept-record lists, and place
 * indices such as drawingPlace, notesPlace and hyperlinksAt mark where drawings, notes and links
 * sit among them, so a save can put each back where it was read. The extent of the cells is a
 * lazily rebuilt cache; clear and the row and column shifts drop it through invalidateUsedRange
 * after they edit cells. Private helpers turn formats into XF indices, shift ranges when rows or
 * columns are inserted or removed, and map pictures to anchors.
 */
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "api/ISheetT.h"
#include "api/enums.h"
#include "common/sheet_limits.h"
#include "xls/drawing/sheet_drawing.h"
#include "cell_store.h"
#include "defined_names.h"
#include "settings_kept_as_read.h"
#include "sheet_settings.h"

namespace quire {

// Only pointers and references to these types are used in this header, so declarations are enough
// here.
class BookImplT;
class BookMessage;

// A worksheet of a binary book.
class SheetImplT : public ISheetT<wchar_t> {
public:
    // Highest row and column indices of the binary sheet; the row and column shifts erase cells or
    // drop records that would move past them, and page breaks use them as the far end they cover.
    static constexpr int kMaxRow = kBinarySheet.lastRow;
    static constexpr int kMaxCol = kBinarySheet.lastCol;

    // book is kept in book_ and is used for format lookups such as xfIndexOf when a row or column
    // takes a format.
    explicit SheetImplT(BookImplT* book);
    void copyFrom(ISheetT<wchar_t>& source);

    // Cells
    int cellType(int row, int col) override;
    bool isFormula(int row, int col) override;
    IFormatT<wchar_t>* cellFormat(int row, int col) override;
    void setCellFormat(int row, int col, IFormatT<wchar_t>* format) override;
    const wchar_t* readStr(int row, int col, IFormatT<wchar_t>** format) override;
    bool writeStr(int row, int col, const wchar_t* value, IFormatT<wchar_t>* format, int stringKind) override;
    double readNum(int row, int col, IFormatT<wchar_t>** format) override;
    bool writeNum(int row, int col, double value, IFormatT<wchar_t>* format) override;
    bool readBool(int row, int col, IFormatT<wchar_t>** format) override;
    bool writeBool(int row, int col, bool value, IFormatT<wchar_t>* format, int errorCode) override;
    bool readBlank(int row, int col, IFormatT<wchar_t>** format) override;
    bool writeBlank(int row, int col, IFormatT<wchar_t>* format) override;
    const wchar_t* readFormula(int row, int col, IFormatT<wchar_t>** format) override;
    bool writeFormula(int row, int col, const wchar_t* expr, IFormatT<wchar_t>* format) override;
    bool writeFormulaNum(int row, int col, const wchar_t* expr, double value, IFormatT<wchar_t>* format) override;
    bool writeFormulaStr(int row, int col, const wchar_t* expr, const wchar_t* value,
                         IFormatT<wchar_t>* format) override;
    bool writeFormulaBool(int row, int col, const wchar_t* expr, bool value, IFormatT<wchar_t>* format) override;
    const wchar_t* readComment(int row, int col) override;
    void writeComment(int row, int col, const wchar_t* value, const wchar_t* author, int width, int height) override;
    void removeComment(int row, int col) override;
    bool isDate(int row, int col) override;
    int readError(int row, int col) override;
    void writeError(int row, int col, int error, IFormatT<wchar_t>* format) override;

    // Rows and columns
    double colWidth(int col) override;
    double rowHeight(int row) override;
    int colWidthPx(int col) override;
    int rowHeightPx(int row) override;
    // A negative width fits each column to its own cells; a width above 255 characters, or a
    // format the book does not know, is refused and nothing changes.
    bool setCol(int colFirst, int colLast, double width, IFormatT<wchar_t>* format, bool hidden) override;
    // A negative height leaves the row's height as it was; anything above 410 points (8200 twips)
    // is refused.
    bool setRow(int row, double height, IFormatT<wchar_t>* format, bool hidden) override;
    bool rowHidden(int row) override;
    bool setRowHidden(int row, bool hidden) override;
    bool colHidden(int col) override;
    bool setColHidden(int col, bool hidden) override;

    // Merged ranges
    bool getMerge(int row, int col, int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
    // The range is appended, so its index for merge() and delMergeByIndex() is the count from
    // before the call.
    bool setMerge(int rowFirst, int rowLast, int colFirst, int colLast) override;
    bool delMerge(int row, int col) override;
    int mergeSize() override;
    bool merge(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
    bool delMergeByIndex(int index) override;

    // Pictures
    int pictureSize() override;
    int getPicture(int index, int* rowTop, int* colLeft, int* rowBottom, int* colRight, int* width, int* height,
                   int* offset_x, int* offset_y, int reserved) override;
    void setPicture(int row, int col, int pictureId, double scale, int offset_x, int offset_y, int position) override;
    void setPicture2(int row, int col, int pictureId, int width, int height, int offset_x, int offset_y,
                     int position) override;

    // Page breaks, panes, outline
    int getHorPageBreak(int index) override;
    int getHorPageBreakSize() override;
    int getVerPageBreak(int index) override;
    int getVerPageBreakSize() override;
    bool setHorPageBreak(int row, bool pageBreak) override;
    bool setVerPageBreak(int col, bool pageBreak) override;
    // Freezes panes at row and col; (0, 0) removes the pane and clears the frozen flags, and
    // splitInfo() then fails.
    void split(int row, int col) override;
    bool splitInfo(int* row, int* col) override;
    // Each call raises the outline level of the range by one, up to seven; a range that partly
    // overlaps an earlier group is refused.
    bool groupRows(int rowFirst, int rowLast, bool collapsed) override;
    bool groupCols(int colFirst, int colLast, bool collapsed) override;
    bool groupSummaryBelow() override;
    void setGroupSummaryBelow(bool below) override;
    bool groupSummaryRight() override;
    void setGroupSummaryRight(bool right) override;

    // Editing the grid
    void clear(int rowFirst, int rowLast, int colFirst, int colLast) override;
    // Cells and row or column records always move; updateReferences also moves defined names,
    // merges, hyperlinks and ignored-error ranges.
    bool insertCol(int colFirst, int colLast, bool updateReferences) override;
    bool insertRow(int rowFirst, int rowLast, bool updateReferences) override;
    bool removeCol(int colFirst, int colLast, bool updateReferences) override;
    bool removeRow(int rowFirst, int rowLast, bool updateReferences) override;
    bool copyCell(int rowSrc, int colSrc, int rowDst, int colDst) override;
    int firstRow() override;
    int lastRow() override;
    int firstCol() override;
    int lastCol() override;

    // View and print settings
    bool displayGridlines() override;
    void setDisplayGridlines(bool show) override;
    bool printGridlines() override;
    void setPrintGridlines(bool print) override;
    int zoom() override;
    void setZoom(int zoom) override;
    int printZoom() override;
    void setPrintZoom(int zoom) override;
    bool getPrintFit(int* wPages, int* hPages) override;
    void setPrintFit(int wPages, int hPages) override;
    bool landscape() override;
    void setLandscape(bool landscape) override;
    int paper() override;
    void setPaper(int paper) override;
    const wchar_t* header() override;
    bool setHeader(const wchar_t* header, double margin) override;
    double headerMargin() override;
    const wchar_t* footer() override;
    bool setFooter(const wchar_t* footer, double margin) override;
    double footerMargin() override;
    bool hCenter() override;
    void setHCenter(bool hCenter) override;
    bool vCenter() override;
    void setVCenter(bool vCenter) override;
    double marginLeft() override;
    void setMarginLeft(double margin) override;
    double marginRight() override;
    void setMarginRight(double margin) override;
    double marginTop() override;
    void setMarginTop(double margin) override;
    double marginBottom() override;
    void setMarginBottom(double margin) override;
    bool printRowCol() override;
    void setPrintRowCol(bool print) override;
    bool printRepeatRows(int* rowFirst, int* rowLast) override;
    void setPrintRepeatRows(int rowFirst, int rowLast) override;
    bool printRepeatCols(int* colFirst, int* colLast) override;
    void setPrintRepeatCols(int colFirst, int colLast) override;
    bool printArea(int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
    void setPrintArea(int rowFirst, int rowLast, int colFirst, int colLast) override;
    void clearPrintRepeats() override;
    void clearPrintArea() override;

    // Defined names, tables, hyperlinks, autofilter
    bool getNamedRange(const wchar_t* name, int* rowFirst, int* rowLast, int* colFirst, int* colLast, int scopeId,
                       bool* hidden) override;
    bool setNamedRange(const wchar_t* name, int rowFirst, int rowLast, int colFirst, int colLast, int scopeId) override;
    bool delNamedRange(const wchar_t* name, int scopeId) override;
    int namedRangeSize() override;
    const wchar_t* namedRange(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast, int* scopeId,
                              bool* hidden) override;
    int tableSize() override;
    const wchar_t* table(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast, int* headerRowCount,
                         int* totalsRowCount) override;
    int hyperlinkSize() override;
    const wchar_t* hyperlink(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
    bool delHyperlink(int index) override;
    void addHyperlink(const wchar_t* hyperlink, int rowFirst, int rowLast, int colFirst, int colLast) override;
    IAutoFilterT<wchar_t>* autoFilter() override;
    void applyFilter() override;
    void removeFilter() override;

    // Name, protection, visibility, view
    const wchar_t* name() override;
    void setName(const wchar_t* name) override;
    bool protect() override;
    void setProtectEx(bool protect, const wchar_t* password, int enhancedProtection) override;
    int hidden() override;
    bool setHidden(int state) override;
    void getTopLeftView(int* row, int* col) override;
    void setTopLeftView(int row, int col) override;
    bool rightToLeft() override;
    void setRightToLeft(bool rightToLeft) override;
    void setAutoFitArea(int rowFirst, int colFirst, int rowLast, int colLast) override;
    void addrToRowCol(const wchar_t* addr, int* row, int* col, bool* rowRelative, bool* colRelative) override;
    const wchar_t* rowColToAddr(int row, int col, bool rowRelative, bool colRelative) override;
    void setTabRgbColor(int red, int green, int blue) override;
    void setTabColor(int color) override;
    bool addIgnoredError(int rowFirst, int colFirst, int rowLast, int colLast, int iError) override;
    void addDataValidation(int type, int op, int rowFirst, int rowLast, int colFirst, int colLast,
                           const wchar_t* value1, const wchar_t* value2, bool allowBlank, bool hideDropDown,
                           bool showInputMessage, bool showErrorMessage, const wchar_t* promptTitle,
                           const wchar_t* prompt, const wchar_t* errorTitle, const wchar_t* error,
                           int errorStyle) override;
    void addDataValidationDouble(int type, int op, int rowFirst, int rowLast, int colFirst, int colLast, double value1,
                                 double value2, bool allowBlank, bool hideDropDown, bool showInputMessage,
                                 bool showErrorMessage, const wchar_t* promptTitle, const wchar_t* prompt,
                                 const wchar_t* errorTitle, const wchar_t* error, int errorStyle) override;
    void removeDataValidations() override;
    IBookT<wchar_t>* ownerBook() override;
    std::vector<std::pair<int, int>> commentCells() override;

    // Engine side: state as the file reader and writer see it.
    bool refR1C1() const { return refR1C1_; }
    void setRefR1C1Mode(bool r1c1) { refR1C1_ = r1c1; }
    void setSelected(bool selected);
    // These accessors hand out the members themselves; nothing in them clears usedRangeValid_.
    CellStore& cells() { return cells_; }
    const CellStore& cells() const { return cells_; }
    // Keyed by row index; a row with no entry has the default height and is neither hidden nor
    // grouped, and setters create the entry on first use.
    std::map<int, RowInfo>& rows() { return rows_; }
    const std::map<int, RowInfo>& rows() const { return rows_; }
    // Column ranges with inclusive bounds; once splitColumnRanges has run they are sorted by
    // colFirst, and a column in no range reads as defColWidth + 0.43 characters.
    std::vector<ColInfo>& cols() { return cols_; }
    const std::vector<ColInfo>& cols() const { return cols_; }
    // Each Ref8 has inclusive bounds: a merge of B2:C3 is rows 1 to 2 and columns 1 to 2.
    std::vector<Ref8>& merges() { return merges_; }
    const std::vector<Ref8>& merges() const { return merges_; }
    // Kept in ascending index order by the sorted insert in setPageBreak, and never longer than
    // its limit.
    std::vector<PageBreak>& horizontalBreaks() { return horBreaks_; }
    const std::vector<PageBreak>& horizontalBreaks() const { return horBreaks_; }
    std::vector<PageBreak>& verticalBreaks() { return verBreaks_; }
    const std::vector<PageBreak>& verticalBreaks() const { return verBreaks_; }
    ViewSettings& view() { return view_; }
    const ViewSettings& view() const { return view_; }
    PageSettings& page() { return page_; }
    const PageSettings& page() const { return page_; }
    WsBool& wsBool() { return wsBool_; }
    const WsBool& wsBool() const { return wsBool_; }
    ProtectionSettings& protection() { return protection_; }
    const ProtectionSettings& protection() const { return protection_; }
    std::vector<Hyperlink>& hyperlinks() { return hyperlinks_; }
    const std::vector<Hyperlink>& hyperlinks() const { return hyperlinks_; }
    std::vector<IgnoredErrorRange>& ignoredErrors() { return ignoredErrors_; }
    const std::vector<IgnoredErrorRange>& ignoredErrors() const { return ignoredErrors_; }
    const xls::SheetDrawing& drawing() const { return drawing_; }
    // The drawing and note records gathered by the reader become the sheet's drawing.
    void adoptDrawing(xls::DrawingGroup& group);
    // The groups as they were requested, used only to refuse a partial overlap; the outline levels
    // themselves live in the row and column records.
    std::vector<OutlineGroup>& rowGroups() { return rowGroups_; }
    std::vector<OutlineGroup>& colGroups() { return colGroups_; }
    // Starts at -1 before any colour is stored.
    int tabColor() const { return tabColor_; }
    void setTabColorIndex(int color) { tabColor_ = color; }
    // A column without a range is reported as 8 + 0.43 = 8.43 characters, and a gap filled by
    // splitColumnRanges gets coldx lround(8.43 * 256) = 2158.
    uint16_t defColWidth = 8;         // DefColWidth, characters
    // 255 twentieths is 12.75 points, which rowHeightPx turns into lround(12.75 * 96 / 72) = 17
    // pixels.
    uint16_t defaultRowHeight = 255;  // DefaultRowHeight miyRw, twentieths of a point
    // Records read but not modelled, written back at their place: before the cells, between
    // the cells and the view settings (drawings and notes), and after the view settings.
    std::vector<KeptRecord> keptBeforeCells;
    std::vector<KeptRecord> keptAfterCells;
    std::vector<KeptRecord> keptAfterView;
    // Where the drawing and the notes go among keptAfterCells, and their records while loading.
    static constexpr size_t kNoPlace = static_cast<size_t>(-1);
    size_t drawingPlace = kNoPlace;
    size_t notesPlace = kNoPlace;
    std::vector<KeptRecord> drawingRecords;
    std::vector<KeptRecord> noteRecords;
    int hyperlinksAt = -1;   // place of the first HLink read among keptAfterView; -1: none read
    SheetFeatures features;  // the shared features after SheetExt, and what follows them
    // Calculation settings: CalcMode, CalcCount, CalcIter, CalcSaveRecalc, CalcDelta.
    uint16_t calcMode = 1;
    uint16_t calcCount = 100;
    uint16_t calcIter = 0;
    uint16_t calcSaveRecalc = 1;
    double calcDelta = 0.001;
    uint16_t gridSet = 1;
    uint16_t defaultRowHeightFlags = 0;
    std::vector<KeptRecord> printerSettings;       // Pls with its CONTINUE records, kept before Setup
    std::vector<std::vector<uint8_t>> selections;  // Selection payloads, one per pane
    // A chart or macro sheet: its whole substream, BOF to EOF, written back as it came.
    std::vector<KeptRecord> rawSubstream;
    uint16_t standardWidth = 0;     // StandardWidth, 1/256 of a character; 0 when absent
    std::vector<uint8_t> sheetExt;  // SheetExt as loaded (tab colour and more)
    SettingsKeptAsRead keptAsRead;  // settings records of an unexpected size, written back as read
    // The rows and columns that hold cells, each last one exclusive; all 0 on a sheet without cells.
    struct UsedRange {
        // With a single cell at B2 (row 1, column 1) the range is firstRow 1, lastRow 2, firstCol
        // 1, lastCol 2.
        int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    };
    const UsedRange& usedRange() const;
    // Only marks the cache stale; the work of measuring the cells is left to the next usedRange()
    // call.
    void invalidateUsedRange() { usedRangeValid_ = false; }

private:
    // A defined name's reference as read from the book: its xti value with inclusive row and
    // column bounds, filled in by isNamedRangeOfThisSheet.
    struct Area3d {
        uint16_t xti = 0;
        int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0;
    };
    int ownIndex() const;
    DefinedName* builtInName(wchar_t code);
    DefinedName& addBuiltInName(wchar_t code);
    uint16_t ownExternSheet();
    bool isNamedRangeOfThisSheet(const DefinedName& name, Area3d& area) const;
    void setPrintTitle(bool rows, int first, int last);
    bool printTitle(bool rows, int* first, int* last);
    void shiftNamedRanges(bool rows, int from, int count);
    // Defined names, merged ranges, links and ignored-error ranges follow inserted (count > 0)
    // or removed (count < 0) rows or columns.
    void shiftRanges(bool rows, int from, int count);
    BookMessage& message();
    uint16_t xfForWrite(int row, int col, IFormatT<wchar_t>* format);
    IFormatT<wchar_t>* formatOfXf(int xf);
    void setFormatOut(IFormatT<wchar_t>** out, int row, int col);
    const wchar_t* returnString(const std::wstring& text);
    void storeNumber(int row, int col, uint16_t xf, double value);
    FormulaCell* formulaAt(int row, int col);
    std::wstring formulaText(const FormulaCell& cell, int row, int col);
    void releaseSharedFormula(int row, int col);
    void storeFormula(int row, int col, const wchar_t* expr, IFormatT<wchar_t>* format, FormulaResult result,
                      double num, bool flag, const wchar_t* text);
    // Scans the ranges in order and returns the first that covers col; nullptr means the column
    // has default settings.
    ColInfo* columnInfo(int col);
    // Afterwards every column from colFirst to colLast lies in a range wholly inside those bounds,
    // so callers can change ranges without touching neighbours.
    void splitColumnRanges(int colFirst, int colLast);
    // The width column `col` needs for its cells in rows rowFirst to rowLast - 1 (-1, -1: all
    // rows); -1 when none can be measured.
    double fittedWidth(int col, int rowFirst, int rowLast);
    // Returns the row's record, creating one with the default height when the row has none.
    RowInfo& rowInfo(int row);
    void shiftRows(int from, int count);
    void shiftCols(int from, int count);
    // breaks must be sorted by index; end is the far row or column that a new break covers.
    bool setPageBreak(std::vector<PageBreak>& breaks, int index, bool pageBreak, uint16_t end);
    xls::ClientAnchor anchorAt(int row, int col, int width, int height, int offsetX, int offsetY);
    void pictureBox(const xls::ClientAnchor& anchor, int* width, int* height, int* offsetX, int* offsetY);

    BookImplT* book_;
    CellStore cells_;
    std::map<int, RowInfo> rows_;
    std::vector<ColInfo> cols_;
    std::vector<Ref8> merges_;
    std::vector<PageBreak> horBreaks_;
    std::vector<PageBreak> verBreaks_;
    ViewSettings view_;
    PageSettings page_;
    WsBool wsBool_;
    ProtectionSettings protection_;
    std::vector<Hyperlink> hyperlinks_;
    std::vector<IgnoredErrorRange> ignoredErrors_;
    xls::SheetDrawing drawing_;
    std::vector<OutlineGroup> rowGroups_;
    std::vector<OutlineGroup> colGroups_;
    // -1 until a tab colour is set.
    int tabColor_ = -1;
    bool refR1C1_ = false;
    // A cache of the cells' extent, kept up to date on demand, also by a const query.
    mutable bool usedRangeValid_ = false;
    mutable UsedRange usedRange_;
    std::wstring stringResult_;
};

}  // namespace quire
