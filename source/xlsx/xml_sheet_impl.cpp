/*
 * Keeps one worksheet's XML tree and works on it in place: cells live in sheetData, rows ascending
 * by their 1-based r and cells ascending by column, and every lookup and insert relies on that
 * order. Public methods run their work inside message().guard or guardVoid with a fallback result,
 * throwing qrerror for refused input. String results are built in stringResult_, so a returned
 * pointer holds only until the next such call on this sheet. cellAt widens the cached used range
 * (usedFirstRow_ to the exclusive usedLastRow_) and clears dimensionAsRead_; refreshUsedRange
 * rescans when usedStale_ is set, and writeTo writes the dimension from that range.
 */
#include "xlsx/xml_sheet_impl.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

#include "api/cell_address.h"
#include "api/digit_width.h"
#include "api/enums.h"
#include "api/number_formats.h"
#include "common/sheet_limits.h"
#include "common/text_codec.h"
#include "xlsx/cell_ref.h"
#include "xlsx/file_cell_types.h"
#include "xlsx/xml_font_impl.h"
#include "xlsx/xml_format_impl.h"
#include "xlsx/xml_formula_text.h"
#include "xlsx/xstring_escape.h"
#include "common/sheet_names.h"
#include "xlsx/xml_book_impl.h"

namespace quire {

// The root element's name is passed to XmlFile.
template <class TCHAR, class Tag>
XMLSheetImplT<TCHAR, Tag>::XMLSheetImplT() : XmlFile<Worksheet>("worksheet") {}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::makeEmpty() {
    // The sheet is reset to one empty sheetData; colStyles_ is cleared, so new cells inherit no
    // column style until readColumnStyles runs again.
    this->document().reset();
    this->document().get_sheetData();
    colStyles_.clear();
    // Marks the cached used range stale, so the next firstRow or lastRow rescans the (now empty)
    // cells.
    usedStale_ = true;
}

template <class TCHAR, class Tag>
lmx::elmx_error XMLSheetImplT<TCHAR, Tag>::unmarshalRoot(lmx::c_xml_reader& reader) {
    static const std::string name = "worksheet";
    // Only rows within firstRowLimit_ and lastRowLimit_ are read.
    const lmx::elmx_error result = this->document().unmarshal(reader, name, firstRowLimit_, lastRowLimit_);
    // Column styles are filled only after a successful read, so cells written afterwards can
    // inherit them through rowOrColumnStyle.
    if (result == lmx::ELMX_OK) {
        readColumnStyles();
        cellsRead();
    }
    return result;
}

template <class TCHAR, class Tag>
BookMessage& XMLSheetImplT<TCHAR, Tag>::message() {
    // A sheet outside a book reports through its own unboundMessage_.
    return book_ ? book_->message() : unboundMessage_;
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::indexInBook() {
    // Throws both when the sheet has no book and when the book does not list it.
    const int index = book_ ? book_->sheetIndexOf(this) : -1;
    if (index < 0) throw qrerror("sheet not found");
    return index;
}

// ---- Name and visibility: kept in the workbook's sheet element ----

template <class TCHAR, class Tag>
const TCHAR* XMLSheetImplT<TCHAR, Tag>::name() {
    return message().guard(static_cast<const TCHAR*>(nullptr), [&]() -> const TCHAR* {
        // The name is copied into stringResult_ so the returned pointer outlives the workbook
        // element lookup.
        stringResult_ = book_->sheetElement(indexInBook()).get_name();
        return stringResult_.c_str();
    });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setName(const TCHAR* name) {
    message().guardVoid([&] {
        bool cut = false;
        // The lambda reports a name as taken when another sheet (not this index) already uses it;
        // cut is set when the name had to be shortened.
        const std::wstring sheetName = acceptSheetName(
            name, "incorrect sheet name",
            [&](const std::wstring& n) { return !book_->sheetNameIsFree(n, indexInBook()); }, cut);
        auto& element = book_->sheetElement(indexInBook());
        // Defined names are renamed before set_name, while the element still holds the old name to
        // look for.
        renameInDefinedNames(element.get_name(), sheetName);
        element.set_name(sheetName);
        // The warning is set last, after the rename has succeeded.
        if (cut) message().set(kSheetNameCutWarning);
    });
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::hidden() {
    return message().guard(static_cast<int>(SheetStateVisible), [&]() -> int {
        const auto& sheet = book_->sheetElement(indexInBook());
        // A sheet element without state counts as visible.
        return sheet.isset_state() ? sheet.get_state() : SheetStateVisible;
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::setHidden(int state) {
    return message().guard(false, [&]() -> bool {
        // Range check first, so an invalid state fails before the book is looked at.
        if (state < SheetStateVisible || state > SheetStateVeryHidden) throw qrerror("hidden is out of range");
        if (!book_) throw qrerror("sheet not found");
        const int index = book_->sheetIndexOf(this);
        if (index < 0) throw qrerror("index is out of range");
        auto& sheet = book_->sheetElement(index);
        const bool visible = !sheet.isset_state() || sheet.get_state() == SheetStateVisible;
        // Hiding is refused only when this sheet is visible and it is the book's last visible one;
        // for example, with one visible sheet and two hidden ones, hiding the visible sheet
        // throws, while re-hiding a hidden one passes.
        if (state != SheetStateVisible && visible && book_->visibleSheetCount() < 2)
            throw qrerror("a workbook must contain at least one visible worksheet");
        sheet.set_state(state);
        return true;
    });
}

// ---- The cell store: rows and cells in ascending order inside sheetData ----

namespace {

// Row and column bounds of the Open XML sheet, zero-based.
constexpr int kMaxRow = kOpenXmlSheet.lastRow;
constexpr int kMaxCol = kOpenXmlSheet.lastCol;

std::string_view numberText(double value, char (&buffer)[32]) {
    // Precision 17 makes the text read back to the same double; for example 0.1 is written as
    // 0.10000000000000001. The 32-byte buffer holds the longest such form, sign and exponent
    // included.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

// Accepts the whole text only: surrounding spaces are trimmed and one leading '+' is skipped,
// since from_chars does not accept it. " +12.5 " gives 12.5; "12abc", "+" and empty text fail.
bool parseNumber(std::string_view narrow, double& value) {
    std::size_t begin = 0, end = narrow.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(narrow[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(narrow[end - 1]))) --end;
    if (begin < end && narrow[begin] == '+') ++begin;
    if (begin == end) return false;
    const auto result = std::from_chars(narrow.data() + begin, narrow.data() + end, value);
    return result.ec == std::errc() && result.ptr == narrow.data() + end;
}

// Returns nullptr for an unknown code, which writeBool uses to refuse it.
const char* errorText(int code) {
    switch (code) {
        case ErrorTypeNull: return "#NULL!";
        case ErrorTypeDiv0: return "#DIV/0!";
        case ErrorTypeValue: return "#VALUE!";
        case ErrorTypeRef: return "#REF!";
        case ErrorTypeName: return "#NAME?";
        case ErrorTypeNum: return "#NUM!";
        case ErrorTypeNA: return "#N/A";
        default: return nullptr;
    }
}

// Any text not among the seven codes gives ErrorTypeNoError.
int errorCode(std::string_view text) {
    for (int code :
         {ErrorTypeNull, ErrorTypeDiv0, ErrorTypeValue, ErrorTypeRef, ErrorTypeName, ErrorTypeNum, ErrorTypeNA})
        if (text == errorText(code)) return code;
    return ErrorTypeNoError;
}

template <class Cell>
bool hasContent(const Cell& cell) {
    // A cell carrying only a style has no content: it reads as blank, not as a value.
    return cell.isset_v() || cell.isset_is() || cell.isset_f();
}

// Into `text`, whose buffer a string read before leaves ready.
template <class Cell>
void inlineTextInto(const Cell& cell, std::wstring& text) {
    // The plain form is read straight into the caller's buffer; otherwise a single t wins over
    // rich-text runs, whose texts are joined in order.
    if (cell.has_plain_is()) {
        ooxml::read_value(cell.plain_is(), text);
        return;
    }
    text.clear();
    const auto* is = cell.find_is();
    if (!is) return;
    if (const auto* t = is->find_t()) {
        text = t->get_value();
        return;
    }
    for (std::size_t i = 0; i < is->size_r(); ++i)
        if (const auto* t = is->get_r(i).find_t()) text += t->get_value();
}

// Reads clear the format they return before anything else, so a failed read leaves none.
template <class TCHAR>
void clearFormat(IFormatT<TCHAR>** format) {
    if (format) *format = nullptr;
}

}  // namespace

template <class TCHAR, class Tag>
std::size_t XMLSheetImplT<TCHAR, Tag>::sharedStringCellCount() const {
    const SheetData* data = this->document().find_sheetData();
    if (!data) return 0;
    std::size_t count = 0;
    for (std::size_t r = 0; r < data->size_row(); ++r)
        for (const Cell& cell : data->get_row(r).cells())
            if (cell.get_t() == kTypeShared) ++count;
    return count;
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::readColumnStyles() {
    // One slot per column plus a spare, -1 meaning no column style; indexes are zero-based
    // columns.
    colStyles_.assign(kMaxCol + 2, -1);
    auto& sheet = this->document();
    for (std::size_t i = 0; i < sheet.size_cols(); ++i) {
        const auto& cols = sheet.get_cols(i);
        for (std::size_t j = 0; j < cols.size_col(); ++j) {
            const auto& col = cols.get_col(j);
            if (!col.isset_style()) continue;
            // min and max are 1-based and inclusive; max is clamped and min raised to 1 so the
            // slots stay in bounds. For example min 2, max 4, style 5 sets slots 1 to 3 to 5. A
            // later col element overwrites an earlier one on overlapping columns.
            const std::uint32_t last = std::min<std::uint32_t>(col.get_max(), kMaxCol + 1);
            for (std::uint32_t c = std::max<std::uint32_t>(col.get_min(), 1); c <= last; ++c)
                colStyles_[c - 1] = static_cast<int>(col.get_style());
        }
    }
}

template <class TCHAR, class Tag>
auto XMLSheetImplT<TCHAR, Tag>::findRow(int row) const -> Row* {
    // Lookups hand out cells the caller may change; the search itself changes nothing.
    auto* data = const_cast<Worksheet&>(this->document()).find_sheetData();
    if (!data || data->size_row() == 0) return nullptr;
    // Rows are stored with 1-based r, so zero-based row 0 is r 1.
    const auto wanted = static_cast<std::uint32_t>(row + 1);
    std::size_t low = 0, high = data->size_row();
    // Writers append: the last row answers most lookups at once. Readers go row after row:
    // the row found last, or the one after it, answers most of theirs.
    if (data->get_row(high - 1).get_r() == wanted) return &data->get_row(high - 1);
    // The near < high bound keeps a stale lastFoundRow_ from reading past rows that were removed.
    for (std::size_t near = lastFoundRow_; near < lastFoundRow_ + 2 && near < high; ++near)
        if (data->get_row(near).get_r() == wanted) {
            lastFoundRow_ = near;
            return &data->get_row(near);
        }
    // Lower-bound search: low ends at the first row whose r is not below wanted.
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (data->get_row(mid).get_r() < wanted) low = mid + 1;
        else high = mid;
    }
    // A miss leaves lastFoundRow_ as it was.
    if (low >= data->size_row() || data->get_row(low).get_r() != wanted) return nullptr;
    lastFoundRow_ = low;
    return &data->get_row(low);
}

template <class TCHAR, class Tag>
auto XMLSheetImplT<TCHAR, Tag>::rowAt(int row) -> Row& {
    auto& data = this->document().get_sheetData();
    const auto wanted = static_cast<std::uint32_t>(row + 1);
    const std::size_t count = data.size_row();
    // A row past the last one is appended, which keeps the ascending order without a search.
    if (count == 0 || data.get_row(count - 1).get_r() < wanted) {
        // Rows written one after another tend to be as wide as the one before.
        const std::size_t width = count ? data.get_row(count - 1).size_c() : 0;
        Row& created = data.append_row();
        created.set_r(wanted);
        created.cells().reserve(width);
        return created;
    }
    // Writers fill a row cell by cell: its row is the last one.
    if (data.get_row(count - 1).get_r() == wanted) return data.get_row(count - 1);
    // Here the last row's r is above wanted, so the lower bound always stops inside the rows and
    // get_row(low) is valid.
    std::size_t low = 0, high = count;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (data.get_row(mid).get_r() < wanted) low = mid + 1;
        else high = mid;
    }
    if (data.get_row(low).get_r() == wanted) return data.get_row(low);
    // Inserting at the lower bound keeps the rows ascending.
    Row& created = data.insert_row(low);
    created.set_r(wanted);
    return created;
}

template <class TCHAR, class Tag>
auto XMLSheetImplT<TCHAR, Tag>::findCell(int row, int col) const -> Cell* {
    Row* found = findRow(row);
    // A missing or cell-less row means no cell at all.
    if (!found || found->size_c() == 0) return nullptr;
    std::size_t low = 0, high = found->size_c();
    // A row without gaps holds column n at position n: one reference parsed instead of a search.
    if (static_cast<std::size_t>(col) < high &&
        static_cast<int>(found->get_c(static_cast<std::size_t>(col)).col()) == col)
        return &found->get_c(static_cast<std::size_t>(col));
    if (static_cast<int>(found->get_c(high - 1).col()) == col) return &found->get_c(high - 1);
    // Lower-bound search on each cell's column, read from its reference.
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (static_cast<int>(found->get_c(mid).col()) < col) low = mid + 1;
        else high = mid;
    }
    return low < found->size_c() && static_cast<int>(found->get_c(low).col()) == col ? &found->get_c(low) : nullptr;
}

template <class TCHAR, class Tag>
auto XMLSheetImplT<TCHAR, Tag>::cellAt(int row, int col, IFormatT<TCHAR>* format, bool reset) -> Cell& {
    // Throws on an address outside the sheet before anything is created.
    kOpenXmlSheet.checkCell(row, col);
    // The format is checked before anything changes.
    const int style = styleIndexOf(format);
    Row& target = rowAt(row);
    Cell* cell = nullptr;
    bool created = false;
    const std::size_t count = target.size_c();
    // -1 stands for an empty row, so any column appends.
    const int lastCol = count ? static_cast<int>(target.get_c(count - 1).col()) : -1;
    if (count == 0 || lastCol < col) {
        cell = &target.append_c();
        created = true;
    } else if (lastCol == col) {
        cell = &target.get_c(count - 1);
    } else {
        std::size_t low = 0, high = count;
        while (low < high) {
            const std::size_t mid = low + (high - low) / 2;
            if (static_cast<int>(target.get_c(mid).col()) < col) low = mid + 1;
            else high = mid;
        }
        // The row's last column is above col here, so low always stays within the cells.
        if (static_cast<int>(target.get_c(low).col()) == col) {
            cell = &target.get_c(low);
        } else {
            cell = &target.insert_c(low);
            created = true;
        }
    }
    // Only a new cell gets its reference; an existing one keeps its own.
    if (created) cell->set_ref(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col));
    // An explicit format always wins; a new cell without one takes the row's or column's style,
    // while an existing cell keeps its s.
    if (style >= 0) {
        cell->set_s(static_cast<std::uint32_t>(style));
    } else if (created) {
        const int inherited = rowOrColumnStyle(&target, col);
        if (inherited >= 0) cell->set_s(static_cast<std::uint32_t>(inherited));
    }
    // After any change the dimension read from the file no longer holds, so writeTo computes it
    // anew.
    dimensionAsRead_ = false;
    // Reset clears type, value, formula and inline string but keeps the style.
    if (reset) {
        cell->unset_t();
        cell->unset_v();
        cell->unset_f();
        cell->unset_is();
    }
    // The cached range only grows here; when stale, refreshUsedRange rescans instead. usedLastRow_
    // is exclusive, so 0 means no cell yet: a first cell at row 4, column 2 gives rows 4 to 5 and
    // columns 2 to 3.
    if (!usedStale_) {
        if (usedLastRow_ == 0) {
            usedFirstRow_ = row;
            usedFirstCol_ = col;
            usedLastRow_ = row + 1;
            usedLastCol_ = col + 1;
        } else {
            usedFirstRow_ = std::min(usedFirstRow_, row);
            usedFirstCol_ = std::min(usedFirstCol_, col);
            usedLastRow_ = std::max(usedLastRow_, row + 1);
            usedLastCol_ = std::max(usedLastCol_, col + 1);
        }
    }
    return *cell;
}

template <class TCHAR, class Tag>
auto XMLSheetImplT<TCHAR, Tag>::existingCell(int row, int col) const -> Cell& {
    Cell* cell = findCell(row, col);
    // Every read goes through here, so reading a missing cell throws rather than returning a
    // default.
    if (!cell) throw qrerror("cell is not found");
    return *cell;
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::styleIndexOf(IFormatT<TCHAR>* format) const {
    // -1 means no explicit format; a format the book's styles do not hold throws, as does any
    // format on a sheet without a book.
    if (!format) return -1;
    const int index = book_ ? book_->styles().findFormat(format) : -1;
    if (index < 0) throw qrerror("specified format not found");
    return index;
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::rowOrColumnStyle(const Row* row, int col) const {
    // A row style counts only when the row marks it customFormat; then the column style; -1 when
    // neither applies.
    if (row && row->isset_s() && row->get_customFormat()) return static_cast<int>(row->get_s());
    // colStyles_ is empty until readColumnStyles runs, and then no column style applies.
    if (!colStyles_.empty() && colStyles_[static_cast<std::size_t>(col)] >= 0)
        return colStyles_[static_cast<std::size_t>(col)];
    return -1;
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::returnFormat(const Cell& cell, IFormatT<TCHAR>** format) {
    // A null out-parameter means the caller wants no format.
    if (!format) return;
    *format = nullptr;
    auto* styles = book_ ? book_->findStyles() : nullptr;
    if (!styles) return;
    const int index = static_cast<int>(cell.get_s());
    // A style index beyond the formats leaves *format null instead of failing the read.
    if (index < styles->formatCount()) {
        styles->setRgbMode(book_->rgbMode());
        book_->message().ok();
        *format = styles->format(index);
    }
}

// ---- Reading ----

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::cellType(int row, int col) {
    // Checks run in order: address, presence, content, then the stored type.
    return message().guard(static_cast<int>(CellTypeEmpty), [&]() -> int {
        kOpenXmlSheet.checkCell(row, col);
        const Cell* cell = findCell(row, col);
        if (!cell) return CellTypeEmpty;
        // A cell with no content is blank when styled and empty otherwise.
        if (!hasContent(*cell)) return cell->isset_s() ? CellTypeBlank : CellTypeEmpty;
        // A formula with neither cached value nor type counts as a number.
        if (cell->isset_f() && !cell->isset_v() && !cell->isset_t()) return CellTypeNumber;
        switch (cell->get_t()) {
            case kTypeNumber: return CellTypeNumber;
            case kTypeShared:
            case kTypeStr:
            case kTypeInline: return CellTypeString;
            case kTypeBool: return CellTypeBoolean;
            case kTypeError: return CellTypeError;
            // Any other stored type reads as empty.
            default: return CellTypeEmpty;
        }
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::isFormula(int row, int col) {
    return message().guard(false, [&]() -> bool {
        kOpenXmlSheet.checkCell(row, col);
        const Cell* cell = findCell(row, col);
        return cell && cell->isset_f();
    });
}

template <class TCHAR, class Tag>
IFormatT<TCHAR>* XMLSheetImplT<TCHAR, Tag>::cellFormat(int row, int col) {
    return message().guard(static_cast<IFormatT<TCHAR>*>(nullptr), [&]() -> IFormatT<TCHAR>* {
        kOpenXmlSheet.checkCell(row, col);
        auto* styles = book_ ? book_->findStyles() : nullptr;
        // Without formats there is nothing to return, even for an empty cell.
        if (!styles || styles->formatCount() == 0) throw qrerror("formats are not found");
        // A cell that is not there shows the format a cell written there would take.
        int style = 0;
        if (const Cell* cell = findCell(row, col)) style = static_cast<int>(cell->get_s());
        else if (const int inherited = rowOrColumnStyle(findRow(row), col); inherited >= 0) style = inherited;
        // A style index beyond the formats throws instead of returning null.
        if (style >= styles->formatCount()) throw qrerror("format not found");
        styles->setRgbMode(book_->rgbMode());
        return styles->format(style);
    });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setCellFormat(int row, int col, IFormatT<TCHAR>* format) {
    message().guardVoid([&] {
        if (format) {
            // With a format, the cell is created if needed, its content untouched because reset is
            // false.
            cellAt(row, col, format, false);
        } else if (Cell* cell = findCell(row, col)) {
            cell->unset_s();
            cellsChanged();
        }
    });
}

template <class TCHAR, class Tag>
const TCHAR* XMLSheetImplT<TCHAR, Tag>::readStr(int row, int col, IFormatT<TCHAR>** format) {
    return message().guard(static_cast<const TCHAR*>(nullptr), [&]() -> const TCHAR* {
        // Cleared first, so every failed read leaves the caller's format null.
        clearFormat(format);
        const Cell& cell = existingCell(row, col);
        const int type = cell.get_t();
        // A shared-string cell's v is an index into the book's shared strings; an empty v reads as
        // empty text.
        if (type == kTypeShared && cell.isset_v()) {
            auto* strings = book_ ? book_->findSharedStrings() : nullptr;
            if (!strings) throw qrerror("sharedStrings not found");
            if (cell.get_v().empty()) {
                stringResult_.clear();
            } else {
                double index = 0;
                // The index must parse and lie in [0, 2147483647); a fraction such as "3.7" is
                // truncated to entry 3.
                if (!parseNumber(cell.get_v(), index) || !(index >= 0 && index < 2147483647.0))
                    throw qrerror("index is out of range or no value");
                strings->getInto(static_cast<int>(index), stringResult_);
                // The escape pass runs only when "_x" occurs, so plain texts skip it.
                if (stringResult_.find(L"_x") != std::wstring::npos) stringResult_ = decodeXstring(stringResult_);
            }
        } else if (type == kTypeStr && cell.isset_v()) {
            stringResult_ = decodeXstring(fromUtf8(std::string(cell.get_v())));
        } else if (type == kTypeInline) {
            inlineTextInto(cell, stringResult_);
            stringResult_ = decodeXstring(std::move(stringResult_));
        } else if (type == kTypeNumber && cell.isset_v()) {
            // A number cell reads as its stored text: v "1.5" gives L"1.5".
            stringResult_ = fromUtf8(std::string(cell.get_v()));
        } else {
            throw qrerror("this cell doesn't contain a string");
        }
        // The format is handed out only once the read has succeeded.
        returnFormat(cell, format);
        return stringResult_.c_str();
    });
}

template <class TCHAR, class Tag>
double XMLSheetImplT<TCHAR, Tag>::readNum(int row, int col, IFormatT<TCHAR>** format) {
    return message().guard(0.0, [&]() -> double {
        clearFormat(format);
        const Cell& cell = existingCell(row, col);
        double value = 0;
        const int type = cell.get_t();
        // A formula's string result (t str) is accepted when its text parses: "12" reads 12, "abc"
        // throws.
        if (!cell.isset_v() || (type != kTypeNumber && type != kTypeStr) || !parseNumber(cell.get_v(), value))
            throw qrerror("this cell doesn't contain a number");
        returnFormat(cell, format);
        return value;
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::readBool(int row, int col, IFormatT<TCHAR>** format) {
    return message().guard(false, [&]() -> bool {
        clearFormat(format);
        const Cell& cell = existingCell(row, col);
        if (cell.get_t() != kTypeBool || !cell.isset_v()) throw qrerror("this cell doesn't contain a bool");
        returnFormat(cell, format);
        const std::string_view v = cell.get_v();
        // Only "1" or "true" read as true; any other stored text reads false.
        return v == "1" || v == "true";
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::readBlank(int row, int col, IFormatT<TCHAR>** format) {
    return message().guard(false, [&]() -> bool {
        clearFormat(format);
        const Cell& cell = existingCell(row, col);
        // A styled cell with no content passes; one holding a value, inline text or formula
        // throws.
        if (hasContent(cell)) throw qrerror("cell is not blank");
        returnFormat(cell, format);
        return true;
    });
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::readError(int row, int col) {
    return message().guard(static_cast<int>(ErrorTypeNoError), [&]() -> int {
        const Cell& cell = existingCell(row, col);
        if (cell.get_t() != kTypeError) throw qrerror("this cell doesn't contain an error");
        const int code = errorCode(cell.get_v());
        // Unknown error text still returns ErrorTypeNoError, but with a message set.
        if (code == ErrorTypeNoError) message().set("unknown error value");
        return code;
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::isDate(int row, int col) {
    return message().guard(false, [&]() -> bool {
        const Cell* cell = findCell(row, col);
        // Only numeric cells holding a value can be dates; no address check is made, so a bad
        // address simply gives false.
        if (!cell || !cell->isset_v() || cell->get_t() != kTypeNumber) return false;
        auto* styles = book_ ? book_->findStyles() : nullptr;
        if (!styles || static_cast<int>(cell->get_s()) >= styles->formatCount()) return false;
        const int id = styles->format(static_cast<int>(cell->get_s()))->numFormat();
        // A custom number format is judged by its format text, a built-in one by its id.
        if (const std::wstring* text = styles->customNumFormat(id)) return isDateFormatText(text->c_str());
        return classifyNumFormatId(id) == DateIdKind::Date;
    });
}

// ---- Writing ----

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::writeNum(int row, int col, double value, IFormatT<TCHAR>* format) {
    return message().guard(false, [&]() -> bool {
        // The cell is reset first, so any earlier type, formula or text goes; v then holds the
        // 17-digit text.
        Cell& cell = cellAt(row, col, format, true);
        char buffer[32];
        cell.set_v(numberText(value, buffer));
        return true;
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::writeStr(int row, int col, const TCHAR* value, IFormatT<TCHAR>* format,
                                         int stringKind) {
    return message().guard(false, [&]() -> bool {
        if (!value) throw qrerror("value can't be 0");
        // The address is checked before the shared-string entry is added, so a bad address adds no
        // entry.
        kOpenXmlSheet.checkCell(row, col);
        if (stringKind == 2) {
            // The entry is made first: a refused text leaves the cell as it was.
            if (!book_) {
                cellAt(row, col, format, true);
                return true;
            }
            // The shared string is added before the cell is touched, and v stores its index as
            // decimal text.
            const int index = book_->sharedStrings().add(value);
            Cell& cell = cellAt(row, col, format, true);
            cell.set_t(kTypeShared);
            cell.set_v(std::to_string(index));
        } else if (stringKind == 1) {
            cellAt(row, col, format, true).set_v(toUtf8(std::wstring(value)));
        } else {
            cellAt(row, col, format, true);
        }
        return true;
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::writeBool(int row, int col, bool value, IFormatT<TCHAR>* format, int errorCode) {
    return message().guard(false, [&]() -> bool {
        // Any code other than ErrorTypeNoError makes an error cell; an unknown code throws before
        // the cell is created or reset.
        const char* error = errorCode == ErrorTypeNoError ? nullptr : errorText(errorCode);
        if (errorCode != ErrorTypeNoError && !error) throw qrerror("unknown error value");
        Cell& cell = cellAt(row, col, format, true);
        if (error) {
            cell.set_t(kTypeError);
            cell.set_v(error);
        } else {
            cell.set_t(kTypeBool);
            cell.set_v(value ? "1" : "0");
        }
        return true;
    });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::writeError(int row, int col, int error, IFormatT<TCHAR>* format) {
    // Delegates to writeBool, where a code other than ErrorTypeNoError turns the cell into an
    // error cell.
    writeBool(row, col, false, format, error);
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::writeBlank(int row, int col, IFormatT<TCHAR>* format) {
    return message().guard(false, [&]() -> bool {
        // The reset leaves only the style, so cellType reports blank when a style is set and empty
        // otherwise.
        cellAt(row, col, format, true);
        return true;
    });
}

// ---- Formulas ----

template <class TCHAR, class Tag>
auto XMLSheetImplT<TCHAR, Tag>::sharedMaster(const Cell& cell, int& masterRow, int& masterCol) const -> const Cell* {
    // Only a shared formula carrying si has a master to look for.
    const auto* f = cell.find_f();
    if (!f || f->get_t() != kFormulaShared || !f->isset_si()) return nullptr;
    const auto* data = this->document().find_sheetData();
    if (!data) return nullptr;
    // Scans every cell for the first formula in the same si group that carries ref, i.e. the
    // group's master.
    for (std::size_t i = 0; i < data->size_row(); ++i) {
        const Row& row = data->get_row(i);
        for (std::size_t j = 0; j < row.size_c(); ++j) {
            const Cell& candidate = row.get_c(j);
            const auto* cf = candidate.find_f();
            if (cf && cf->get_t() == kFormulaShared && cf->isset_si() && cf->get_si() == f->get_si() &&
                cf->isset_ref()) {
                masterRow = static_cast<int>(candidate.row());
                masterCol = static_cast<int>(candidate.col());
                return &candidate;
            }
        }
    }
    return nullptr;
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::expandSharedFormula(Cell& master, int row, int col) {
    auto* f = master.find_f();
    // Acts only on a master: members carry no ref. A member written over loses its f through
    // cellAt's reset, leaving the group intact.
    if (!f || f->get_t() != kFormulaShared || !f->isset_ref() || !f->isset_si()) return;
    const std::uint32_t si = f->get_si();
    // Copied before the loop because the master's own f is reset inside it.
    const std::wstring text = f->get_value();
    int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0;
    if (!parseRangeRef(f->get_ref(), rowFirst, rowLast, colFirst, colLast)) return;
    for (int r = rowFirst; r <= rowLast; ++r) {
        for (int c = colFirst; c <= colLast; ++c) {
            Cell* cell = findCell(r, c);
            if (!cell) continue;
            auto* cf = cell->find_f();
            if (!cf || cf->get_t() != kFormulaShared || !cf->isset_si() || cf->get_si() != si) continue;
            // Each member gets the master text shifted by its offset from the master (row, col); a
            // member two rows below gets its references moved two rows.
            const std::wstring moved = shiftFormula(text, r - row, c - col);
            // Reset drops the shared type, si and ref, leaving an ordinary formula with the
            // shifted text.
            cf->reset();
            cf->set_value(moved);
        }
    }
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::writeFormulaValue(int row, int col, const TCHAR* expr, IFormatT<TCHAR>* format,
                                                  int kind, double number, const TCHAR* text, bool flag) {
    // kind picks the cached result: 0 none, 1 number, 2 string, 3 boolean. Every check runs before
    // the cell changes.
    return message().guard(false, [&]() -> bool {
        if (!expr) throw qrerror("formula can't be 0");
        kOpenXmlSheet.checkCell(row, col);
        if (kind == 2 && !text) throw qrerror("value can't be 0");
        // The shared group is broken up before cellAt's reset removes the master's text, which its
        // members depend on.
        if (Cell* existing = findCell(row, col)) expandSharedFormula(*existing, row, col);
        const wchar_t separator = book_ ? book_->listSeparator() : L',';
        // The formula is converted to the file's A1 form, reading R1C1 and the book's list
        // separator when the book uses them.
        const FileFormula formula = formulaToFile(expr, book_ && book_->usesR1C1(), separator, row, col);
        Cell& cell = cellAt(row, col, format, true);
        auto& f = cell.get_f();
        // An array formula gets the array type and a ref covering only its own cell.
        if (formula.array) {
            f.set_t(kFormulaArray);
            f.set_ref(cellRef(row, col));
        }
        f.set_value(formula.text);
        switch (kind) {
            case 1: {
                char buffer[32];
                cell.set_v(numberText(number, buffer));
                break;
            }
            case 2:
                cell.set_t(kTypeStr);
                // The cached string is escaped, then stored as UTF-8.
                cell.set_v(toUtf8(encodeXstring(text)));
                break;
            case 3:
                cell.set_t(kTypeBool);
                cell.set_v(flag ? "1" : "0");
                break;
            default: break;
        }
        return true;
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::writeFormula(int row, int col, const TCHAR* expr, IFormatT<TCHAR>* format) {
    // The write* formula methods differ only in which cached result they pass to
    // writeFormulaValue.
    return writeFormulaValue(row, col, expr, format, 0, 0, nullptr, false);
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::writeFormulaNum(int row, int col, const TCHAR* expr, double value,
                                                IFormatT<TCHAR>* format) {
    return writeFormulaValue(row, col, expr, format, 1, value, nullptr, false);
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::writeFormulaStr(int row, int col, const TCHAR* expr, const TCHAR* value,
                                                IFormatT<TCHAR>* format) {
    return writeFormulaValue(row, col, expr, format, 2, 0, value, false);
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::writeFormulaBool(int row, int col, const TCHAR* expr, bool value,
                                                 IFormatT<TCHAR>* format) {
    return writeFormulaValue(row, col, expr, format, 3, 0, nullptr, value);
}

template <class TCHAR, class Tag>
const TCHAR* XMLSheetImplT<TCHAR, Tag>::readFormula(int row, int col, IFormatT<TCHAR>** format) {
    return message().guard(static_cast<const TCHAR*>(nullptr), [&]() -> const TCHAR* {
        clearFormat(format);
        const Cell& cell = existingCell(row, col);
        const auto* f = cell.find_f();
        if (!f) throw qrerror("this cell doesn't contain a formula");
        std::wstring text = f->get_value();
        int masterRow = 0, masterCol = 0;
        // A shared-group member stores no text: it is rebuilt from its master, shifted by the
        // offset; master A1+1 at B1 read from B3 gives the text moved two rows.
        if (text.empty()) {
            if (const Cell* master = sharedMaster(cell, masterRow, masterCol))
                text = shiftFormula(master->find_f()->get_value(), row - masterRow, col - masterCol);
        }
        const wchar_t separator = book_ ? book_->listSeparator() : L',';
        // Converted back to the book's notation and list separator, relative to this cell.
        stringResult_ = formulaFromFile(text, book_ && book_->usesR1C1(), separator, row, col);
        returnFormat(cell, format);
        return stringResult_.c_str();
    });
}

// ---- Used range ----

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::refreshUsedRange() {
    // A fresh cache is returned as it is; otherwise every cell is rescanned.
    if (!usedStale_) return;
    usedFirstRow_ = usedLastRow_ = usedFirstCol_ = usedLastCol_ = 0;
    bool any = false;
    if (const auto* data = this->document().find_sheetData()) {
        for (std::size_t i = 0; i < data->size_row(); ++i) {
            const Row& row = data->get_row(i);
            const int r = static_cast<int>(row.get_r()) - 1;
            for (std::size_t j = 0; j < row.size_c(); ++j) {
                const Cell& cell = row.get_c(j);
                // Cells with neither content nor a style do not widen the range; styled empty
                // cells do.
                if (!hasContent(cell) && !cell.isset_s()) continue;
                const int c = static_cast<int>(cell.col());
                // Cells whose column reads negative are skipped.
                if (c < 0) continue;
                if (!any) {
                    usedFirstRow_ = r;
                    usedFirstCol_ = c;
                    usedLastRow_ = r + 1;
                    usedLastCol_ = c + 1;
                    any = true;
                } else {
                    usedFirstRow_ = std::min(usedFirstRow_, r);
                    usedFirstCol_ = std::min(usedFirstCol_, c);
                    usedLastRow_ = std::max(usedLastRow_, r + 1);
                    usedLastCol_ = std::max(usedLastCol_, c + 1);
                }
            }
        }
    }
    // With no cells the range stays all zeros, which callers read as empty (last not above first).
    usedStale_ = false;
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::firstRow() {
    message().ok();
    refreshUsedRange();
    return usedFirstRow_;
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::lastRow() {
    message().ok();
    refreshUsedRange();
    // One past the last used row: cells in rows 2 and 7 give firstRow 2 and lastRow 8.
    return usedLastRow_;
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::firstCol() {
    message().ok();
    refreshUsedRange();
    return usedFirstCol_;
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::lastCol() {
    message().ok();
    refreshUsedRange();
    return usedLastCol_;
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::writeTo(const ByteSink& sink) {
    // Readers size their grid from the dimension before the first row: without it, some read a
    // large sheet several times slower. A sheet without cells says A1, as spreadsheet programs do.
    if (dimensionAsRead_) {  // with no dimension too, when the file had none
        XmlFile<Worksheet>::writeTo(sink);
        return;
    }
    refreshUsedRange();
    // Ends are exclusive, so a range with last not above first holds no cell.
    const bool empty = usedLastRow_ <= usedFirstRow_;
    // rangeRef takes inclusive ends, hence the - 1 on both.
    this->document().get_dimension().set_ref(
        empty ? std::wstring(L"A1") : rangeRef(usedFirstRow_, usedLastRow_ - 1, usedFirstCol_, usedLastCol_ - 1));
    XmlFile<Worksheet>::writeTo(sink);
}

// ---- Addresses ----

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::addrToRowCol(const TCHAR* addr, int* row, int* col, bool* rowRelative,
                                             bool* colRelative) {
    message().ok();
    // Delegates to the shared parser.
    quire::addrToRowCol(addr, row, col, rowRelative, colRelative);
}

template <class TCHAR, class Tag>
const TCHAR* XMLSheetImplT<TCHAR, Tag>::rowColToAddr(int row, int col, bool rowRelative, bool colRelative) {
    return message().guard(static_cast<const TCHAR*>(nullptr), [&]() -> const TCHAR* {
        // The converter's own bounds: -1 leaves out the row or the column.
        stringResult_ = quire::rowColToAddr(row, col, rowRelative, colRelative);
        return stringResult_.c_str();
    });
}

template <class TCHAR, class Tag>
IBookT<TCHAR>* XMLSheetImplT<TCHAR, Tag>::ownerBook() {
    // Null when the sheet belongs to no book.
    return book_;
}

// The members defined in this file; the other files of the sheet instantiate their own.
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace quire
