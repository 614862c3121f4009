#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "api/ISheetT.h"
#include "api/book_message.h"
#include "xlsx/flavour.h"
#include "xlsx/xfile.h"

namespace quire {

namespace zip {
class ZipReader;
}

template <class TCHAR, class Tag>
class XMLBookImplT;
class Relationships;
template <class Tag>
class Drawing;
struct FilterCell;
struct NoteBox;

// A worksheet: at once the part holding the bound worksheet document and the sheet that
// callers hold. Cell operations work on the document directly.
template <class TCHAR, class Tag>
class XMLSheetImplT : public XmlFile<typename XmlFlavour<Tag>::Worksheet>, public ISheetT<TCHAR> {
public:
    using Worksheet = typename XmlFlavour<Tag>::Worksheet;
    using Book = XMLBookImplT<TCHAR, Tag>;
    using SheetData = std::remove_reference_t<decltype(std::declval<Worksheet&>().get_sheetData())>;
    using Row = std::remove_reference_t<decltype(std::declval<SheetData&>().get_row(0))>;
    using Cell = std::remove_reference_t<decltype(std::declval<Row&>().get_c(0))>;

    XMLSheetImplT();
    // A new sheet with an empty sheetData.
    void makeEmpty();
    // Reads the part keeping only rows first..last (0-based, -1: no bound).
    void readRows(const std::string& partName, const char* data, std::size_t size, int firstRow, int lastRow);
    // Reads the cells without the general XML reader where the part allows; false otherwise.
    bool readCellsDirectly(const std::string& partName, const char* data, std::size_t size);
    void readRowsFromFile(const std::string& partName, const std::string& path, int firstRow, int lastRow);
    // Reads the part as the archive inflates it, a run of whole rows at a time, so that the part
    // is never held whole; a part the direct reading cannot take is extracted again and read whole.
    void readRowsStreaming(const std::string& partName, zip::ZipReader& archive, std::size_t entry, int firstRow,
                           int lastRow);

    // Makes this new sheet, bound to its book, a copy of `source`, a sheet of this book or of
    // another of either engine. Formats and strings of another book are copied into this one,
    // each format once.
    void copyFrom(ISheetT<TCHAR>& source);
    // The second step of a copy of an Open XML sheet of this flavour, once this sheet is in its
    // book: the copied hyperlinks get relationships of this sheet to the source's targets.
    void copyHyperlinkTargets(XMLSheetImplT& source);
    // The second step of a copy of an Open XML sheet, once this sheet is in its book: the
    // source's drawing becomes a new drawing part of this sheet, with its pictures and charts.
    void copyDrawing(XMLSheetImplT& source);
    // The second step of such a copy for the notes: the copy gets comments and VML drawing parts
    // of its own, with the source's comments and note shapes.
    void copyComments(XMLSheetImplT& source);

    void bind(Book* book) { book_ = book; }
    Book* book() const { return book_; }
    bool isBound() const { return book_ != nullptr; }
    int firstRowLimit() const { return firstRowLimit_; }
    int lastRowLimit() const { return lastRowLimit_; }
    // Cells that refer to the shared string table.
    std::size_t sharedStringCellCount() const;
    // Writes the part with its dimension set to the cells it holds.
    void writeTo(const ByteSink& sink) override;

    int cellType(int row, int col) override;
    bool isFormula(int row, int col) override;
    IFormatT<TCHAR>* cellFormat(int row, int col) override;
    void setCellFormat(int row, int col, IFormatT<TCHAR>* format) override;
    const TCHAR* readStr(int row, int col, IFormatT<TCHAR>** format) override;
    bool writeStr(int row, int col, const TCHAR* value, IFormatT<TCHAR>* format, int stringKind) override;
    double readNum(int row, int col, IFormatT<TCHAR>** format) override;
    bool writeNum(int row, int col, double value, IFormatT<TCHAR>* format) override;
    bool readBool(int row, int col, IFormatT<TCHAR>** format) override;
    bool writeBool(int row, int col, bool value, IFormatT<TCHAR>* format, int errorCode) override;
    bool readBlank(int row, int col, IFormatT<TCHAR>** format) override;
    bool writeBlank(int row, int col, IFormatT<TCHAR>* format) override;
    const TCHAR* readFormula(int row, int col, IFormatT<TCHAR>** format) override;
    bool writeFormula(int row, int col, const TCHAR* expr, IFormatT<TCHAR>* format) override;
    bool writeFormulaNum(int row, int col, const TCHAR* expr, double value, IFormatT<TCHAR>* format) override;
    bool writeFormulaStr(int row, int col, const TCHAR* expr, const TCHAR* value, IFormatT<TCHAR>* format) override;
    bool writeFormulaBool(int row, int col, const TCHAR* expr, bool value, IFormatT<TCHAR>* format) override;
    const TCHAR* readComment(int row, int col) override;
    void writeComment(int row, int col, const TCHAR* value, const TCHAR* author, int width, int height) override;
    void removeComment(int row, int col) override;
    bool isDate(int row, int col) override;
    int readError(int row, int col) override;
    void writeError(int row, int col, int error, IFormatT<TCHAR>* format) override;
    double colWidth(int col) override;
    double rowHeight(int row) override;
    int colWidthPx(int col) override;
    int rowHeightPx(int row) override;
    bool setCol(int colFirst, int colLast, double width, IFormatT<TCHAR>* format, bool hidden) override;
    bool setRow(int row, double height, IFormatT<TCHAR>* format, bool hidden) override;
    bool rowHidden(int row) override;
    bool setRowHidden(int row, bool hidden) override;
    bool colHidden(int col) override;
    bool setColHidden(int col, bool hidden) override;
    bool getMerge(int row, int col, int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
    bool setMerge(int rowFirst, int rowLast, int colFirst, int colLast) override;
    bool delMerge(int row, int col) override;
    int mergeSize() override;
    bool merge(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
    bool delMergeByIndex(int index) override;
    int pictureSize() override;
    int getPicture(int index, int* rowTop, int* colLeft, int* rowBottom, int* colRight, int* width, int* height,
                   int* offset_x, int* offset_y, int reserved) override;
    void setPicture(int row, int col, int pictureId, double scale, int offset_x, int offset_y, int position) override;
    void setPicture2(int row, int col, int pictureId, int width, int height, int offset_x, int offset_y,
                     int position) override;
    int getHorPageBreak(int index) override;
    int getHorPageBreakSize() override;
    int getVerPageBreak(int index) override;
    int getVerPageBreakSize() override;
    bool setHorPageBreak(int row, bool pageBreak) override;
    bool setVerPageBreak(int col, bool pageBreak) override;
    void split(int row, int col) override;
    bool splitInfo(int* row, int* col) override;
    bool groupRows(int rowFirst, int rowLast, bool collapsed) override;
    bool groupCols(int colFirst, int colLast, bool collapsed) override;
    bool groupSummaryBelow() override;
    void setGroupSummaryBelow(bool below) override;
    bool groupSummaryRight() override;
    void setGroupSummaryRight(bool right) override;
    void clear(int rowFirst, int rowLast, int colFirst, int colLast) override;
    bool insertCol(int colFirst, int colLast, bool updateReferences) override;
    bool insertRow(int rowFirst, int rowLast, bool updateReferences) override;
    bool removeCol(int colFirst, int colLast, bool updateReferences) override;
    bool removeRow(int rowFirst, int rowLast, bool updateReferences) override;
    bool copyCell(int rowSrc, int colSrc, int rowDst, int colDst) override;
    int firstRow() override;
    int lastRow() override;
    int firstCol() override;
    int lastCol() override;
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
    const TCHAR* header() override;
    bool setHeader(const TCHAR* header, double margin) override;
    double headerMargin() override;
    const TCHAR* footer() override;
    bool setFooter(const TCHAR* footer, double margin) override;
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
    bool getNamedRange(const TCHAR* name, int* rowFirst, int* rowLast, int* colFirst, int* colLast, int scopeId,
                       bool* hidden) override;
    bool setNamedRange(const TCHAR* name, int rowFirst, int rowLast, int colFirst, int colLast, int scopeId) override;
    bool delNamedRange(const TCHAR* name, int scopeId) override;
    int namedRangeSize() override;
    const TCHAR* namedRange(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast, int* scopeId,
                            bool* hidden) override;
    int tableSize() override;
    const TCHAR* table(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast, int* headerRowCount,
                       int* totalsRowCount) override;
    int hyperlinkSize() override;
    const TCHAR* hyperlink(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
    bool delHyperlink(int index) override;
    void addHyperlink(const TCHAR* hyperlink, int rowFirst, int rowLast, int colFirst, int colLast) override;
    IAutoFilterT<TCHAR>* autoFilter() override;
    void applyFilter() override;
    void removeFilter() override;
    const TCHAR* name() override;
    void setName(const TCHAR* name) override;
    bool protect() override;
    void setProtectEx(bool protect, const TCHAR* password, int enhancedProtection) override;
    int hidden() override;
    bool setHidden(int state) override;
    void getTopLeftView(int* row, int* col) override;
    void setTopLeftView(int row, int col) override;
    bool rightToLeft() override;
    void setRightToLeft(bool rightToLeft) override;
    void setAutoFitArea(int rowFirst, int colFirst, int rowLast, int colLast) override;
    void addrToRowCol(const TCHAR* addr, int* row, int* col, bool* rowRelative, bool* colRelative) override;
    const TCHAR* rowColToAddr(int row, int col, bool rowRelative, bool colRelative) override;
    void setTabRgbColor(int red, int green, int blue) override;
    void setTabColor(int color) override;
    bool addIgnoredError(int rowFirst, int colFirst, int rowLast, int colLast, int iError) override;
    void addDataValidation(int type, int op, int rowFirst, int rowLast, int colFirst, int colLast, const TCHAR* value1,
                           const TCHAR* value2, bool allowBlank, bool hideDropDown, bool showInputMessage,
                           bool showErrorMessage, const TCHAR* promptTitle, const TCHAR* prompt,
                           const TCHAR* errorTitle, const TCHAR* error, int errorStyle) override;
    void addDataValidationDouble(int type, int op, int rowFirst, int rowLast, int colFirst, int colLast, double value1,
                                 double value2, bool allowBlank, bool hideDropDown, bool showInputMessage,
                                 bool showErrorMessage, const TCHAR* promptTitle, const TCHAR* prompt,
                                 const TCHAR* errorTitle, const TCHAR* error, int errorStyle) override;
    void removeDataValidations() override;
    IBookT<TCHAR>* ownerBook() override;
    std::vector<std::pair<int, int>> commentCells() override;

protected:
    lmx::elmx_error unmarshalRoot(lmx::c_xml_reader& reader) override;

private:
    // Puts rows read directly under the sheetData of the rest of the part, read by the general
    // reader; `readWhole` reads the part whole instead where that does not work out.
    template <class ReadWhole>
    void adoptDirectRows(const std::string& partName, const std::string& rest, std::vector<Row>&& rows,
                         ReadWhole&& readWhole);

    // ---- The cell store over sheetData ----
    Row* findRow(int row) const;
    Row& rowAt(int row);
    Cell* findCell(int row, int col) const;
    Cell& cellAt(int row, int col, IFormatT<TCHAR>* format, bool reset);
    Cell& existingCell(int row, int col) const;
    void returnFormat(const Cell& cell, IFormatT<TCHAR>** format);
    // The style index of a format of this book; "specified format not found" otherwise.
    int styleIndexOf(IFormatT<TCHAR>* format) const;
    // What a cell that is not there takes: the row's format, else the column's; -1 for none.
    int rowOrColumnStyle(const Row* row, int col) const;
    // Gives every row and cell read without a reference its position as one.
    void readColumnStyles();
    void expandSharedFormula(Cell& master, int row, int col);
    const Cell* sharedMaster(const Cell& cell, int& masterRow, int& masterCol) const;
    bool writeFormulaValue(int row, int col, const TCHAR* expr, IFormatT<TCHAR>* format, int kind, double number,
                           const TCHAR* text, bool flag);
    void refreshUsedRange();
    // Of the book's default font (the first of the styles); 7 without one or without the font.
    int maxDigitWidth() const;
    int columnPadding() const;
    template <class Cols>
    void setColRange(Cols& cols, int first, int last, double width, int style, bool hidden);
    // ---- Column auto-fit (xml_sheet_auto_fit.cpp) ----
    // The width column `col` needs for its cells in rows rowFirst to rowLast - 1 (-1, -1: all
    // rows); -1 when none can be measured.
    double fittedWidth(int col, int rowFirst, int rowLast);
    // Gives the column a width, keeping everything else its element says about it.
    void setFittedWidth(int col, double width);
    // ---- Copies of whole sheets (xml_sheet_copy.cpp) ----
    // Points the copied document's formats, differential formats and strings at copies of
    // them in this book.
    void adoptStylesAndStrings(const XMLSheetImplT& source);

    // Cells and merges of a sheet of the binary engine or of the other flavour.
    void copyCellsThroughInterface(ISheetT<TCHAR>& source);

    void moveRows(int rowFirst, int count);
    void moveCols(int colFirst, int count);
    // Merged ranges, hyperlinks and the defined names about this sheet follow the rows
    // (`rows`) or columns inserted (count > 0) or removed at `from`.
    void shiftReferences(bool rows, int from, int count);
    void shiftMerges(bool rows, int from, int count);
    void shiftHyperlinks(bool rows, int from, int count);
    void shiftDefinedNames(bool rows, int from, int count);

    // ---- names, hyperlinks, protection, validation ----
    // The print-titles name keeps a rows part and a columns part.
    void setPrintTitles(bool rows, int first, int last);
    bool printTitles(bool rows, int* first, int* last);
    // Every reference of the workbook's defined names to sheet `from` names `to` instead.
    void renameInDefinedNames(const std::wstring& from, const std::wstring& to);
    // The relationships part of this sheet; made when `create` and the sheet has none.
    Relationships* sheetRelationships(bool create);
    // The hidden or visible built-in name `code` of this sheet names the rectangle; removed.
    void setBuiltInName(wchar_t code, int rowFirst, int rowLast, int colFirst, int colLast, bool hidden);
    void removeBuiltInName(wchar_t code);
    // ---- end of names, hyperlinks, protection, validation ----
    // ---- autofilter (xml_sheet_filter.cpp) ----
    // A cell as the filters see it.
    FilterCell filterCell(int row, int col);
    std::unique_ptr<IAutoFilterT<TCHAR>> autoFilter_;  // made on first use, kept with the sheet
    // ---- end of autofilter ----

    // ---- drawing (xml_sheet_drawing.cpp) ----
    // The part name of the sheet's drawing from its drawing element; empty without one.
    std::string drawingPartName();
    // The drawing part for new anchors: the sheet's own, or a new one linked from the sheet.
    Drawing<Tag>& drawingForNewAnchor(std::string& partName);
    // ---- end of drawing ----

    // ---- Comments and the VML drawing that shows them (xml_sheet_comments.cpp) ----
    struct NoteParts;
    // The sheet's comments and VML drawing parts; made, with their relationships, content types
    // and legacyDrawing, when `create` and the sheet has none.
    NoteParts noteParts(bool create);
    // Removes the comments part when it holds no comment and then the VML part when it holds
    // no shape, with everything that points at them.
    void dropEmptyNoteParts(NoteParts& parts);
    // Where the application puts the note box of a cell, `width` x `height` pixels.
    NoteBox noteBox(int row, int col, int width, int height);

    BookMessage& message();
    int indexInBook();

    Book* book_ = nullptr;
    std::vector<int> colStyles_;  // default style of each column from cols; -1 none
    bool usedStale_ = true;
    // A sheet read whole whose cells have not changed since is written with the dimension as
    // read, or none: the file's writer may count cells we do not (notes, empty rows).
    bool dimensionAsRead_ = false;
    void cellsRead() {
        usedStale_ = true;
        dimensionAsRead_ = firstRowLimit_ < 0 && lastRowLimit_ < 0;
    }
    void cellsChanged() {
        usedStale_ = true;
        dimensionAsRead_ = false;
    }
    mutable std::size_t lastFoundRow_ = 0;  // a hint only: checked before use
    int usedFirstRow_ = 0, usedLastRow_ = 0, usedFirstCol_ = 0, usedLastCol_ = 0;
    int firstRowLimit_ = -1;
    int lastRowLimit_ = -1;
    std::basic_string<TCHAR> stringResult_;
    BookMessage unboundMessage_;
};

}  // namespace quire
