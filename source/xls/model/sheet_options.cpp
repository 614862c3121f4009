// View, print and protection settings, names, links and the other sheet-wide options.
#include <algorithm>
#include <map>

#include "api/cell_address.h"
#include "api/password_hash.h"
#include "common/sheet_limits.h"
#include "common/sheet_names.h"
#include "common/text_codec.h"
#include "book_impl.h"
#include "hyperlink_records.h"
#include "sheet_impl.h"

namespace quire {
namespace {

// Limit for header and footer text, counted in UTF-16 code units by utf16Length rather than in
// wchar_t characters.
constexpr size_t kMaxHeaderFooterUnits = 255;
constexpr const char* kNotForXls = "function is not supported for xls files";

// Sets or clears flag in word. The casts bring the result back to Word because | and ~ on small
// unsigned types yield int.
template <class Word>
void setFlag(Word& word, Word flag, bool on) {
    word = on ? static_cast<Word>(word | flag) : static_cast<Word>(word & ~flag);
}

// Narrows the bounds to 16 bits without checking; each caller here checks the cells and their
// order first.
Ref8 makeRef(int rowFirst, int rowLast, int colFirst, int colLast) {
    Ref8 ref;
    ref.rwFirst = static_cast<uint16_t>(rowFirst);
    ref.rwLast = static_cast<uint16_t>(rowLast);
    ref.colFirst = static_cast<uint16_t>(colFirst);
    ref.colLast = static_cast<uint16_t>(colLast);
    return ref;
}

}  // namespace

// The selected and paged bits are always switched together.
void SheetImplT::setSelected(bool selected) {
    setFlag(view_.window2.grbit, Window2::kSelected, selected);
    setFlag(view_.window2.grbit, Window2::kPaged, selected);
}

// ---- View ----

bool SheetImplT::displayGridlines() {
    message().ok();
    return (view_.window2.grbit & Window2::kDspGrid) != 0;
}

void SheetImplT::setDisplayGridlines(bool show) {
    message().ok();
    setFlag(view_.window2.grbit, Window2::kDspGrid, show);
}

int SheetImplT::zoom() {
    message().ok();
    // The view zoom is a fraction. A zero denominator reads as 100 percent, and 3/4 reads as 75
    // through integer division.
    if (view_.sclDenominator == 0) return 100;
    return view_.sclNumerator * 100 / view_.sclDenominator;
}

void SheetImplT::setZoom(int zoom) {
    message().ok();
    int clamped = std::min(std::max(zoom, 10), 400);  // the range spreadsheet programs accept
    // Stored as clamped/100, so a request of 5 is stored as 10/100 and reads back as 10.
    // sclPresent marks the fraction as set.
    view_.sclNumerator = static_cast<uint16_t>(clamped);
    view_.sclDenominator = 100;
    view_.sclPresent = true;
}

void SheetImplT::getTopLeftView(int* row, int* col) {
    message().ok();
    if (row) *row = view_.window2.rwTop;
    if (col) *col = view_.window2.colLeft;
}

void SheetImplT::setTopLeftView(int row, int col) {
    // The cell is checked before either field changes, so a bad row or column leaves the view as
    // it was.
    message().guardVoid([&] {
        kBinarySheet.checkCell(row, col);
        view_.window2.rwTop = static_cast<uint16_t>(row);
        view_.window2.colLeft = static_cast<uint16_t>(col);
    });
}

bool SheetImplT::rightToLeft() {
    message().ok();
    return (view_.window2.grbit & Window2::kRightToLeft) != 0;
}

void SheetImplT::setRightToLeft(bool rightToLeft) {
    message().ok();
    setFlag(view_.window2.grbit, Window2::kRightToLeft, rightToLeft);
}

// ---- Printing ----

bool SheetImplT::printGridlines() {
    message().ok();
    return page_.printGrid;
}

void SheetImplT::setPrintGridlines(bool print) {
    message().ok();
    page_.printGrid = print;
}

int SheetImplT::printZoom() {
    message().ok();
    return page_.setup.iScale;
}

void SheetImplT::setPrintZoom(int zoom) {
    message().ok();
    // A print scale, clamped to 10..400, takes the place of fit-to-page: the fit flag is cleared
    // here, and kNoPrinterSettings is cleared as in the other page-setup setters.
    page_.setup.iScale = static_cast<uint16_t>(std::min(std::max(zoom, 10), 400));
    setFlag(page_.setup.grbit, Setup::kNoPrinterSettings, false);
    setFlag(wsBool_.grbit, WsBool::kFitToPage, false);
}

bool SheetImplT::getPrintFit(int* wPages, int* hPages) {
    message().ok();
    if (wPages) *wPages = page_.setup.iFitWidth;
    if (hPages) *hPages = page_.setup.iFitHeight;
    return (wsBool_.grbit & WsBool::kFitToPage) != 0;
}

void SheetImplT::setPrintFit(int wPages, int hPages) {
    message().ok();
    // Negative page counts are stored as 0. Fitting is switched on, the reverse of setPrintZoom,
    // and getPrintFit reports that flag.
    page_.setup.iFitWidth = static_cast<uint16_t>(std::max(wPages, 0));
    page_.setup.iFitHeight = static_cast<uint16_t>(std::max(hPages, 0));
    setFlag(wsBool_.grbit, WsBool::kFitToPage, true);
}

bool SheetImplT::landscape() {
    message().ok();
    // Orientation is the kPortrait bit: a clear bit means landscape.
    return (page_.setup.grbit & Setup::kPortrait) == 0;
}

void SheetImplT::setLandscape(bool landscape) {
    message().ok();
    setFlag(page_.setup.grbit, Setup::kPortrait, !landscape);
    setFlag(page_.setup.grbit, Setup::kNoPrinterSettings, false);
}

int SheetImplT::paper() {
    message().ok();
    return page_.setup.iPaperSize;
}

void SheetImplT::setPaper(int paper) {
    message().ok();
    // The paper code is stored as given, narrowed to 16 bits.
    page_.setup.iPaperSize = static_cast<uint16_t>(paper);
    setFlag(page_.setup.grbit, Setup::kNoPrinterSettings, false);
}

const wchar_t* SheetImplT::header() {
    message().ok();
    return returnString(page_.header);
}

bool SheetImplT::setHeader(const wchar_t* header, double margin) {
    return message().guard(false, [&] {
        // A null header stores an empty one. The length is checked before anything is stored, so a
        // too-long header changes neither the text nor the margin.
        std::wstring text = header ? header : L"";
        if (utf16Length(text) > kMaxHeaderFooterUnits) throw qrerror("header is too long");
        page_.header = text;
        page_.setup.numHdr = margin;
        return true;
    });
}

double SheetImplT::headerMargin() {
    message().ok();
    return page_.setup.numHdr;
}

const wchar_t* SheetImplT::footer() {
    message().ok();
    return returnString(page_.footer);
}

bool SheetImplT::setFooter(const wchar_t* footer, double margin) {
    return message().guard(false, [&] {
        // Same rules as setHeader: null becomes empty, and a footer over 255 UTF-16 units leaves
        // text and margin unchanged.
        std::wstring text = footer ? footer : L"";
        if (utf16Length(text) > kMaxHeaderFooterUnits) throw qrerror("footer is too long");
        page_.footer = text;
        page_.setup.numFtr = margin;
        return true;
    });
}

double SheetImplT::footerMargin() {
    message().ok();
    return page_.setup.numFtr;
}

bool SheetImplT::hCenter() {
    message().ok();
    return page_.hCenter;
}
void SheetImplT::setHCenter(bool hCenter) {
    message().ok();
    page_.hCenter = hCenter;
}
bool SheetImplT::vCenter() {
    message().ok();
    return page_.vCenter;
}
void SheetImplT::setVCenter(bool vCenter) {
    message().ok();
    page_.vCenter = vCenter;
}
double SheetImplT::marginLeft() {
    message().ok();
    return page_.leftMargin;
}
void SheetImplT::setMarginLeft(double margin) {
    message().ok();
    page_.leftMargin = margin;
}
double SheetImplT::marginRight() {
    message().ok();
    return page_.rightMargin;
}
void SheetImplT::setMarginRight(double margin) {
    message().ok();
    page_.rightMargin = margin;
}
double SheetImplT::marginTop() {
    message().ok();
    return page_.topMargin;
}
void SheetImplT::setMarginTop(double margin) {
    message().ok();
    page_.topMargin = margin;
}
double SheetImplT::marginBottom() {
    message().ok();
    return page_.bottomMargin;
}
void SheetImplT::setMarginBottom(double margin) {
    message().ok();
    page_.bottomMargin = margin;
}
bool SheetImplT::printRowCol() {
    message().ok();
    return page_.printRowCol;
}
void SheetImplT::setPrintRowCol(bool print) {
    message().ok();
    page_.printRowCol = print;
}

// ---- Tables, hyperlinks, autofilter ----

int SheetImplT::tableSize() {
    message().ok();
    return 0;  // tables exist in Open XML packages only
}

const wchar_t* SheetImplT::table(int, int*, int*, int*, int*, int*, int*) {
    // Every index is out of range, as tableSize is always 0.
    message().set("index is out of range");
    return nullptr;
}

int SheetImplT::hyperlinkSize() {
    message().ok();
    return static_cast<int>(hyperlinks_.size());
}

const wchar_t* SheetImplT::hyperlink(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return message().guard<const wchar_t*>(nullptr, [&]() -> const wchar_t* {
        // index is checked at both ends. The returned target is the text stored by addHyperlink,
        // which may differ from the argument passed then.
        if (index < 0 || index >= static_cast<int>(hyperlinks_.size())) throw qrerror("index is out of range");
        const Hyperlink& link = hyperlinks_[index];
        if (rowFirst) *rowFirst = link.ref.rwFirst;
        if (rowLast) *rowLast = link.ref.rwLast;
        if (colFirst) *colFirst = link.ref.colFirst;
        if (colLast) *colLast = link.ref.colLast;
        return returnString(link.target);
    });
}

bool SheetImplT::delHyperlink(int index) {
    return message().guard(false, [&] {
        if (index < 0 || index >= static_cast<int>(hyperlinks_.size())) throw qrerror("index is out of range");
        // Erasing shifts later hyperlinks down, so each index above the removed one drops by one.
        hyperlinks_.erase(hyperlinks_.begin() + index);
        return true;
    });
}

void SheetImplT::addHyperlink(const wchar_t* hyperlink, int rowFirst, int rowLast, int colFirst, int colLast) {
    message().guardVoid([&] {
        // A null target is refused. Both corners must be valid cells and first must not pass last
        // on either axis, all checked before the record is built.
        if (!hyperlink) throw qrerror("hyperlink can't be 0");
        kBinarySheet.checkCell(rowFirst, colFirst);
        kBinarySheet.checkCell(rowLast, colLast);
        SheetLimits::checkRowOrder(rowFirst, rowLast);
        SheetLimits::checkColOrder(colFirst, colLast);
        Hyperlink link;
        link.ref = makeRef(rowFirst, rowLast, colFirst, colLast);
        link.record = makeHyperlinkRecord(link.ref, hyperlink);
        // Listed as the saved file will list it ("#Sheet1!A1" reads back as "Sheet1!A1").
        Ref8 ref;
        // If the built record can't be read back, the argument text is listed instead.
        if (!readHyperlinkRecord(link.record.data(), link.record.size(), ref, link.target)) link.target = hyperlink;
        hyperlinks_.push_back(std::move(link));
    });
}

IAutoFilterT<wchar_t>* SheetImplT::autoFilter() {
    message().ok();
    return nullptr;  // autofilters are kept in Open XML packages only
}

void SheetImplT::applyFilter() { message().ok(); }
void SheetImplT::removeFilter() { message().ok(); }

// ---- Name, protection, visibility ----

const wchar_t* SheetImplT::name() {
    return message().guard<const wchar_t*>(nullptr, [&]() -> const wchar_t* {
        // Sheet names live in the book's bound-sheet entries, so a sheet the book no longer lists
        // gives an error and null.
        int index = book_->sheetIndexOf(this);
        if (index < 0) throw qrerror("sheet not found");
        return returnString(book_->boundSheet(index).stName);
    });
}

void SheetImplT::setName(const wchar_t* name) {
    message().guardVoid([&] {
        bool cut = false;
        // The test given to acceptSheetName is true when another sheet already holds the name, and
        // cut is set when the name is shortened. The warning is raised only after the shortened
        // name is stored.
        const std::wstring sheetName = acceptSheetName(
            name, "incorrect sheet name", [&](const std::wstring& n) { return !book_->nameIsFree(n, this); }, cut);
        int index = book_->sheetIndexOf(this);
        if (index < 0) throw qrerror("sheet not found");
        book_->boundSheet(index).stName = sheetName;
        if (cut) message().set(kSheetNameCutWarning);
    });
}

bool SheetImplT::protect() {
    message().ok();
    return protection_.protect;
}

void SheetImplT::setProtectEx(bool protect, const wchar_t* password, int enhancedProtection) {
    message().ok();
    protection_.protect = protect;
    // The verifier is computed from the password only when protecting; unprotecting stores 0. A
    // non-negative mask keeps only its low 15 bits, so 0x8001 is stored as 1.
    protection_.password = protect ? passwordVerifier(password) : 0;
    // An unprotected sheet keeps no options, as the Open XML sheet keeps no sheetProtection;
    // ProtectDefault (-1), or any negative mask, leaves the application's defaults.
    protection_.enhancedProtection = protect && enhancedProtection >= 0 ? enhancedProtection & 0x7FFF : -1;
}

int SheetImplT::hidden() {
    // A sheet the book no longer lists falls back to SheetStateVisible.
    return message().guard(static_cast<int>(SheetStateVisible), [&] {
        int index = book_->sheetIndexOf(this);
        if (index < 0) throw qrerror("sheet not found");
        return static_cast<int>(book_->boundSheet(index).hsState);
    });
}

bool SheetImplT::setHidden(int state) {
    return message().guard(false, [&] {
        // Out-of-range states are refused first. Hiding, plain or very hidden, is refused for the
        // last visible sheet, while making a sheet visible is always allowed.
        if (state < SheetStateVisible || state > SheetStateVeryHidden) throw qrerror("hidden is out of range");
        int index = book_->sheetIndexOf(this);
        if (index < 0) throw qrerror("sheet not found");
        if (state != SheetStateVisible && book_->isLastVisibleSheet(this))
            throw qrerror("a workbook must contain at least one visible worksheet");
        book_->boundSheet(index).hsState = static_cast<uint8_t>(state);
        return true;
    });
}

// ---- Addresses, colours, checks ----

void SheetImplT::addrToRowCol(const wchar_t* addr, int* row, int* col, bool* rowRelative, bool* colRelative) {
    message().ok();
    // Delegates to the free function of the same name, with no check of its own.
    quire::addrToRowCol(addr, row, col, rowRelative, colRelative);
}

const wchar_t* SheetImplT::rowColToAddr(int row, int col, bool rowRelative, bool colRelative) {
    return message().guard<const wchar_t*>(nullptr, [&]() -> const wchar_t* {
        // The cell is checked first, so an address is produced only for a row and column within
        // the sheet's limits.
        kBinarySheet.checkCell(row, col);
        return returnString(quire::rowColToAddr(row, col, rowRelative, colRelative));
    });
}

void SheetImplT::setTabRgbColor(int red, int green, int blue) {
    int color = book_->colorPack(red, green, blue);
    // When colorPack answers ColorAuto, the tab colour is left unchanged.
    if (color != ColorAuto) setTabColor(color);
}

void SheetImplT::setTabColor(int color) {
    message().ok();
    // Only the low 7 bits are kept, so 130 is stored as 2.
    tabColor_ = color & 0x7F;
}

bool SheetImplT::addIgnoredError(int rowFirst, int colFirst, int rowLast, int colLast, int iError) {
    return message().guard(false, [&] {
        kBinarySheet.checkCell(rowFirst, colFirst);
        kBinarySheet.checkCell(rowLast, colLast);
        SheetLimits::checkRowOrder(rowFirst, rowLast);
        SheetLimits::checkColOrder(colFirst, colLast);
        IgnoredErrorRange range;
        range.ref = makeRef(rowFirst, rowLast, colFirst, colLast);
        // Only the low 8 bits of iError are kept. A range with the same bounds and flags is
        // refused, while the same bounds with other flags are added as another entry.
        range.flags = static_cast<uint32_t>(iError) & 0xFF;
        for (const auto& existing : ignoredErrors_) {
            if (existing.ref.rwFirst == range.ref.rwFirst && existing.ref.rwLast == range.ref.rwLast &&
                existing.ref.colFirst == range.ref.colFirst && existing.ref.colLast == range.ref.colLast &&
                existing.flags == range.flags)
                throw qrerror("ignored error already exists");
        }
        ignoredErrors_.push_back(range);
        return true;
    });
}

void SheetImplT::addDataValidation(int, int, int, int, int, int, const wchar_t*, const wchar_t*, bool, bool, bool, bool,
                                   const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, int) {
    // Data validation isn't kept in this format; each of these calls only sets the kNotForXls
    // message.
    message().set(kNotForXls);
}

void SheetImplT::addDataValidationDouble(int, int, int, int, int, int, double, double, bool, bool, bool, bool,
                                         const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, int) {
    message().set(kNotForXls);
}

void SheetImplT::removeDataValidations() { message().set(kNotForXls); }

IBookT<wchar_t>* SheetImplT::ownerBook() { return book_; }

// ---- Copying a whole sheet ----

void SheetImplT::copyFrom(ISheetT<wchar_t>& source) {
    auto* binary = dynamic_cast<SheetImplT*>(&source);
    // The record-for-record copy is taken only when the source is this same binary sheet class and
    // belongs to the same book.
    if (binary && binary->book_ == book_) {
        // Same book: formats and shared strings are common, so the records copy as they are.
        BookImplT* own = book_;
        *this = *binary;
        book_ = own;
        // The copied view bits would repeat the source's selection state, so this sheet is set
        // unselected.
        setSelected(false);
        return;
    }
    // Another book: cell by cell through the interface, each format copied once.
    std::map<IFormatT<wchar_t>*, IFormatT<wchar_t>*> copied;
    // Each source format is added to this book once, and the copy is reused for every cell that
    // shares it. A null format stays null.
    auto mapFormat = [&](IFormatT<wchar_t>* format) -> IFormatT<wchar_t>* {
        if (!format) return nullptr;
        auto found = copied.find(format);
        if (found != copied.end()) return found->second;
        IFormatT<wchar_t>* copy = book_->addFormat(format);
        copied.emplace(format, copy);
        return copy;
    };
    int rowEnd = source.lastRow(), colEnd = source.lastCol();
    // The loops treat lastRow and lastCol as one past the end. Rows or columns beyond this sheet's
    // limits are dropped.
    for (int r = source.firstRow(); r < rowEnd && r <= kMaxRow; ++r) {
        for (int c = source.firstCol(); c < colEnd && c <= kMaxCol; ++c) {
            IFormatT<wchar_t>* format = nullptr;
            // Formulas are tried first. A formula the source can't return as text falls through
            // and is copied by its cell type.
            if (source.isFormula(r, c)) {
                const wchar_t* expr = source.readFormula(r, c, &format);
                if (expr) {
                    std::wstring text = expr;
                    writeFormula(r, c, text.c_str(), mapFormat(format));
                    continue;
                }
            }
            // Error and blank cells take their format from cellFormat, the other types from their
            // read call. Any other cell type is not copied.
            switch (source.cellType(r, c)) {
                case CellTypeNumber: {
                    double value = source.readNum(r, c, &format);
                    writeNum(r, c, value, mapFormat(format));
                    break;
                }
                case CellTypeString: {
                    const wchar_t* text = source.readStr(r, c, &format);
                    std::wstring value = text ? text : L"";
                    writeStr(r, c, value.c_str(), mapFormat(format), 2);
                    break;
                }
                case CellTypeBoolean: {
                    bool value = source.readBool(r, c, &format);
                    writeBool(r, c, value, mapFormat(format), ErrorTypeNoError);
                    break;
                }
                case CellTypeError: {
                    int error = source.readError(r, c);
                    writeError(r, c, error, mapFormat(source.cellFormat(r, c)));
                    break;
                }
                case CellTypeBlank: writeBlank(r, c, mapFormat(source.cellFormat(r, c))); break;
                default: break;
            }
        }
    }
    // Merged ranges are copied after all cells, by their bounds.
    for (int i = 0; i < source.mergeSize(); ++i) {
        int rf, rl, cf, cl;
        if (source.merge(i, &rf, &rl, &cf, &cl)) setMerge(rf, rl, cf, cl);
    }
    // The book's message is set to success at the end, whatever the per-cell writes reported.
    book_->message().ok();
}

}  // namespace quire
