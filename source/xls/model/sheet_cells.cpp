// Cell reads and writes of a binary sheet.
#include <cstring>
#include <cwchar>

#include "api/number_formats.h"
#include "common/text_codec.h"
#include "book_formula_context.h"
#include "book_impl.h"
#include "sheet_impl.h"
#include "xls/formula/formula_compiler.h"
#include "xls/formula/formula_printer.h"
#include "xls/formula/ptg_reader.h"
#include "xls/little_endian.h"

namespace quire {
namespace {

// Longest text a cell string or cached formula string may have, in UTF-16 code units; writeStr and
// writeFormulaStr throw past it.
constexpr size_t kMaxStringUnits = 32767;
// XF index xfForWrite falls back to when no format is given and neither the cell nor its column
// has one.
constexpr uint16_t kDefaultCellXf = 15;

// Numbers whose low 32 bits are zero (and the two lowest of the high word) fit an RK exactly.
bool fitsRk(double value, uint32_t& rk) {
    // The RK kept is the double's high word with both flag bits clear, so decodeRk rebuilds the
    // same value. Example: 2.5 is 0x4004000000000000, its low word and low two bits are zero, so
    // rk becomes 0x40040000; 0.1 has a nonzero low word and needs a full Number cell.
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if ((bits & 0xFFFFFFFFu) != 0 || ((bits >> 32) & 3u) != 0) return false;
    rk = static_cast<uint32_t>(bits >> 32);
    return true;
}

double decodeRk(uint32_t rk) {
    double value;
    // Bit 1 set: the upper 30 bits hold a signed integer. Example: 0x4EB has bits 1 and 0 set,
    // 0x4EB >> 2 is 314, and bit 0 below turns it into 3.14.
    if (rk & 2u) {
        value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    } else {
        // Bit 1 clear: the bits without the two flags are the high word of a double whose low word
        // is zero.
        uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    // Bit 0 marks a value stored times 100, in either form.
    return (rk & 1u) ? value / 100 : value;
}

}  // namespace

SheetImplT::SheetImplT(BookImplT* book) : book_(book) {}

BookMessage& SheetImplT::message() { return book_->message(); }

// Order of choice: a given format, which must be registered in the book; else the XF the cell
// already has, so rewriting a value keeps its look; else its column's; else kDefaultCellXf. Unlike
// cellFormat, a row's format is not consulted.
uint16_t SheetImplT::xfForWrite(int row, int col, IFormatT<wchar_t>* format) {
    if (format) {
        int xf = book_->xfIndexOf(format);
        if (xf < 0) throw qrerror("specified format not found");
        return static_cast<uint16_t>(xf);
    }
    if (const CellPosition* existing = cells_.position(row, col)) return existing->ixfe;
    if (const ColInfo* info = columnInfo(col)) return info->ixfe;
    return kDefaultCellXf;
}

IFormatT<wchar_t>* SheetImplT::formatOfXf(int xf) { return book_->formatAt(xf); }

// Reports the cell's own XF only; callers run it after the value was found, so a failing read
// leaves the null their entry set.
void SheetImplT::setFormatOut(IFormatT<wchar_t>** out, int row, int col) {
    if (!out) return;
    const CellPosition* p = cells_.position(row, col);
    *out = p ? formatOfXf(p->ixfe) : nullptr;
}

// The pointer returned stays valid until the next string result of this sheet overwrites
// stringResult_.
const wchar_t* SheetImplT::returnString(const std::wstring& text) {
    stringResult_ = text;
    return stringResult_.c_str();
}

// Null for an empty cell and for every kind but Formula.
FormulaCell* SheetImplT::formulaAt(int row, int col) {
    uint32_t w = cells_.word(row, col);
    return CellStore::kindOf(w) == CellKind::Formula ? &cells_.formula(w) : nullptr;
}

// A formula cell reports the type of its cached result; results None and Number both count as
// numbers.
int SheetImplT::cellType(int row, int col) {
    return message().guard(static_cast<int>(CellTypeEmpty), [&] {
        kBinarySheet.checkCell(row, col);
        uint32_t w = cells_.word(row, col);
        switch (CellStore::kindOf(w)) {
            case CellKind::None: return static_cast<int>(CellTypeEmpty);
            case CellKind::Rk:
            case CellKind::Number: return static_cast<int>(CellTypeNumber);
            case CellKind::LabelSst:
            case CellKind::Label: return static_cast<int>(CellTypeString);
            case CellKind::Blank: return static_cast<int>(CellTypeBlank);
            case CellKind::BoolErr: return static_cast<int>(cells_.boolErr(w).fError ? CellTypeError : CellTypeBoolean);
            case CellKind::Formula:
                switch (cells_.formula(w).result) {
                    case FormulaResult::String: return static_cast<int>(CellTypeString);
                    case FormulaResult::Boolean: return static_cast<int>(CellTypeBoolean);
                    case FormulaResult::Error: return static_cast<int>(CellTypeError);
                    case FormulaResult::Blank: return static_cast<int>(CellTypeBlank);
                    default: return static_cast<int>(CellTypeNumber);
                }
        }
        // Reached only for a kind word outside the cases above.
        throw qrerror("unknown type of cell");
    });
}

bool SheetImplT::isFormula(int row, int col) {
    return message().guard(false, [&] {
        kBinarySheet.checkCell(row, col);
        return cells_.kind(row, col) == CellKind::Formula;
    });
}

// Falls back from the cell's XF to its row's, but only when the row carries kHasFormat, then to
// its column's, and last to XF 0, which needs the book to hold at least one format.
IFormatT<wchar_t>* SheetImplT::cellFormat(int row, int col) {
    return message().guard<IFormatT<wchar_t>*>(nullptr, [&]() -> IFormatT<wchar_t>* {
        kBinarySheet.checkCell(row, col);
        int xf = -1;
        if (const CellPosition* p = cells_.position(row, col)) {
            xf = p->ixfe;
        } else {
            auto rowIt = rows_.find(row);
            if (rowIt != rows_.end() && (rowIt->second.grbit & RowInfo::kHasFormat)) {
                xf = rowIt->second.xf();
            } else if (const ColInfo* info = columnInfo(col)) {
                xf = info->ixfe;
            } else {
                if (book_->formatSize() == 0) throw qrerror("formats are not found");
                xf = 0;
            }
        }
        IFormatT<wchar_t>* format = formatOfXf(xf);
        if (!format) throw qrerror("format not found");
        return format;
    });
}

// A cell without a record gets a Blank one carrying the format, so it now counts in the used
// range.
void SheetImplT::setCellFormat(int row, int col, IFormatT<wchar_t>* format) {
    message().guardVoid([&] {
        kBinarySheet.checkCell(row, col);
        int xf = book_->xfIndexOf(format);
        if (xf < 0) throw qrerror("specified format is not found");
        if (CellPosition* p = cells_.position(row, col)) {
            p->ixfe = static_cast<uint16_t>(xf);
        } else {
            cells_.putBlank(row, col, static_cast<uint16_t>(xf));
            invalidateUsedRange();
        }
    });
}

const wchar_t* SheetImplT::readStr(int row, int col, IFormatT<wchar_t>** format) {
    // Cleared before the guard so the out-parameter is null on every failing path.
    if (format) *format = nullptr;
    return message().guard<const wchar_t*>(nullptr, [&]() -> const wchar_t* {
        kBinarySheet.checkCell(row, col);
        uint32_t w = cells_.word(row, col);
        const std::wstring* text = nullptr;
        switch (CellStore::kindOf(w)) {
            case CellKind::LabelSst: {
                uint32_t isst = cells_.labelSst(w).isst;
                // A loaded index can point past the table; checked here so the reader gets this
                // message.
                if (!book_->sharedStrings().contains(isst)) throw qrerror("string not found");
                text = &book_->sharedStrings().at(isst);
                break;
            }
            case CellKind::Label: text = &cells_.label(w).text; break;
            case CellKind::Formula:
                // Other results leave text null and end in the error below.
                if (cells_.formula(w).result == FormulaResult::String) text = &cells_.formula(w).text;
                break;
            default: break;
        }
        if (!text) throw qrerror("this cell doesn't contain a string");
        setFormatOut(format, row, col);
        return returnString(*text);
    });
}

bool SheetImplT::writeStr(int row, int col, const wchar_t* value, IFormatT<wchar_t>* format, int) {
    return message().guard(false, [&] {
        kBinarySheet.checkCell(row, col);
        if (!value) throw qrerror("string can't be 0");
        size_t length = std::wcslen(value);
        // Each wchar_t gives at most two UTF-16 units, so up to 16383 characters cannot pass 32767
        // units and the exact count is skipped; 20000 characters are counted exactly.
        if (length > kMaxStringUnits / 2 && utf16Length(value) > kMaxStringUnits) throw qrerror("string is too long");
        // The XF is resolved before anything changes, so an unknown format throws with the sheet
        // untouched, and the cell's old XF is still there to be kept.
        uint16_t xf = xfForWrite(row, col, format);
        // Cells that borrow this cell's shared formula get their own tokens before it is
        // overwritten.
        releaseSharedFormula(row, col);
        // Identical text reuses its existing table index.
        uint32_t isst = book_->sharedStrings().add(value, length);
        uint32_t w = cells_.word(row, col);
        // A cell that already refers to a shared string is updated in place; any other kind is
        // replaced.
        if (CellStore::kindOf(w) == CellKind::LabelSst) {
            LabelSstCell& cell = cells_.labelSst(w);
            cell.isst = isst;
            cell.ixfe = xf;
        } else {
            cells_.putLabelSst(row, col, xf, isst);
            invalidateUsedRange();
        }
        return true;
    });
}

double SheetImplT::readNum(int row, int col, IFormatT<wchar_t>** format) {
    if (format) *format = nullptr;
    return message().guard(0.0, [&] {
        kBinarySheet.checkCell(row, col);
        uint32_t w = cells_.word(row, col);
        double value;
        switch (CellStore::kindOf(w)) {
            case CellKind::Rk: value = decodeRk(cells_.rk(w).rk); break;
            case CellKind::Number: value = cells_.number(w).num; break;
            case CellKind::Formula: {
                const FormulaCell& cell = cells_.formula(w);
                // A formula with no cached result (None) reads as its num, which writeFormula
                // stores as 0.
                if (cell.result != FormulaResult::Number && cell.result != FormulaResult::None)
                    throw qrerror("this cell doesn't contain a number");
                value = cell.num;
                break;
            }
            default: throw qrerror("this cell doesn't contain a number");
        }
        setFormatOut(format, row, col);
        return value;
    });
}

// Picks the 4-byte RK form when fitsRk is exact, else the 8-byte Number; a cell already of the
// chosen kind is updated in place. Example: 3.0 (0x4008000000000000) becomes RK 0x40080000, while
// 1.1 becomes a Number cell.
void SheetImplT::storeNumber(int row, int col, uint16_t xf, double value) {
    uint32_t rk;
    uint32_t w = cells_.word(row, col);
    CellKind kind = CellStore::kindOf(w);
    if (fitsRk(value, rk)) {
        if (kind == CellKind::Rk) {
            cells_.rk(w).rk = rk;
            cells_.rk(w).ixfe = xf;
            return;
        }
        cells_.putRk(row, col, xf, rk);
    } else {
        if (kind == CellKind::Number) {
            cells_.number(w).num = value;
            cells_.number(w).ixfe = xf;
            return;
        }
        cells_.putNumber(row, col, xf, value);
    }
    // Only a cell that did not exist before can change the used range.
    if (kind == CellKind::None) invalidateUsedRange();
}

bool SheetImplT::writeNum(int row, int col, double value, IFormatT<wchar_t>* format) {
    return message().guard(false, [&] {
        kBinarySheet.checkCell(row, col);
        uint16_t xf = xfForWrite(row, col, format);
        releaseSharedFormula(row, col);
        storeNumber(row, col, xf, value);
        return true;
    });
}

bool SheetImplT::readBool(int row, int col, IFormatT<wchar_t>** format) {
    if (format) *format = nullptr;
    return message().guard(false, [&] {
        kBinarySheet.checkCell(row, col);
        uint32_t w = cells_.word(row, col);
        bool value;
        // An error cell is not a bool even though it shares the BoolErr kind.
        if (CellStore::kindOf(w) == CellKind::BoolErr && !cells_.boolErr(w).fError) {
            value = cells_.boolErr(w).bBoolErr != 0;
        } else if (CellStore::kindOf(w) == CellKind::Formula && cells_.formula(w).result == FormulaResult::Boolean) {
            value = cells_.formula(w).boolOrError != 0;
        } else {
            throw qrerror("this cell doesn't contain a bool");
        }
        setFormatOut(format, row, col);
        return value;
    });
}

// Serves writeError as well: any errorCode other than ErrorTypeNoError makes an error cell holding
// that code in its one byte, and value is then ignored.
bool SheetImplT::writeBool(int row, int col, bool value, IFormatT<wchar_t>* format, int errorCode) {
    return message().guard(false, [&] {
        kBinarySheet.checkCell(row, col);
        uint16_t xf = xfForWrite(row, col, format);
        releaseSharedFormula(row, col);
        bool isError = errorCode != ErrorTypeNoError;
        auto stored = static_cast<uint8_t>(isError ? errorCode : (value ? 1 : 0));
        // Checked before putBoolErr, which makes the cell exist.
        bool existed = cells_.exists(row, col);
        cells_.putBoolErr(row, col, xf, stored, isError ? 1 : 0);
        if (!existed) invalidateUsedRange();
        return true;
    });
}

bool SheetImplT::readBlank(int row, int col, IFormatT<wchar_t>** format) {
    if (format) *format = nullptr;
    return message().guard(false, [&] {
        kBinarySheet.checkCell(row, col);
        // Unlike the other readers, a null format pointer is an error here.
        if (!format) throw qrerror("format mustn't be NULL");
        uint32_t w = cells_.word(row, col);
        bool blank = CellStore::kindOf(w) == CellKind::Blank ||
                     (CellStore::kindOf(w) == CellKind::Formula && cells_.formula(w).result == FormulaResult::Blank);
        if (!blank) throw qrerror("this cell doesn't contain a blank");
        setFormatOut(format, row, col);
        return true;
    });
}

bool SheetImplT::writeBlank(int row, int col, IFormatT<wchar_t>* format) {
    return message().guard(false, [&] {
        kBinarySheet.checkCell(row, col);
        uint16_t xf = xfForWrite(row, col, format);
        releaseSharedFormula(row, col);
        bool existed = cells_.exists(row, col);
        cells_.putBlank(row, col, xf);
        if (!existed) invalidateUsedRange();
        return true;
    });
}

// The tokens a formula cell stands for: its own, or those of the shared or array formula
// its single ptgExp token points at.
std::wstring SheetImplT::formulaText(const FormulaCell& cell, int row, int col) {
    // Tokens are printed relative to this cell's position, so relative references come out as seen
    // from it.
    BookFormulaContext context(*book_);
    xls::FormulaOrigin origin;
    origin.sheet = ownIndex();
    origin.row = row;
    origin.col = col;
    xls::ParsedFormula parsed = xls::ParsedFormula::fromCellParsedFormula(cell.formula.data(), cell.formula.size());
    uint16_t anchorRow = 0, anchorCol = 0;
    // Without a ptgExp token the cell's own tokens are printed.
    if (!xls::sharedFormulaAnchor(parsed.rgce.data(), parsed.rgce.size(), anchorRow, anchorCol))
        return xls::toInfix(parsed, context, origin);
    // The shared and array records are kept on the cell that ptgExp names.
    const FormulaCell* anchor = formulaAt(anchorRow, anchorCol);
    if (anchor) {
        for (const auto& record : anchor->shared) {
            // SharedFmla: RefU (6 bytes), reserved, cUse; Array: RefU, grbit u16, chn u32.
            size_t skip = record.id == 0x04BC ? 8 : record.id == 0x0221 ? 12 : 0;
            // Other record ids get skip 0 and are passed over, as is any record too short to hold
            // two more bytes after its header.
            if (skip == 0 || record.data.size() < skip + 2) continue;
            const uint8_t* d = record.data.data();
            // RefU: first and last row as 16-bit values, then first and last column as single
            // bytes.
            int firstRow = xls::loadU16(d), lastRow = xls::loadU16(d + 2);
            int firstCol = d[4], lastCol = d[5];
            // The anchor can hold several records; only one whose range covers this cell is used.
            if (row < firstRow || row > lastRow || col < firstCol || col > lastCol) continue;
            xls::ParsedFormula body = xls::ParsedFormula::fromCellParsedFormula(d + skip, record.data.size() - skip);
            return xls::toInfix(body, context, origin);
        }
    }
    // Reached when the anchor cell is gone or none of its records covers this cell.
    throw qrerror("toInfix error: formula refers to a shared or array formula");
}

const wchar_t* SheetImplT::readFormula(int row, int col, IFormatT<wchar_t>** format) {
    if (format) *format = nullptr;
    return message().guard<const wchar_t*>(nullptr, [&]() -> const wchar_t* {
        kBinarySheet.checkCell(row, col);
        FormulaCell* cell = formulaAt(row, col);
        if (!cell) throw qrerror("cell doesn't contain a formula");
        std::wstring text = formulaText(*cell, row, col);
        setFormatOut(format, row, col);
        return returnString(text);
    });
}

// Before the first cell of a shared formula changes, the other cells that use the shared
// tokens get tokens of their own, so that none is left pointing at a formula that is gone.
void SheetImplT::releaseSharedFormula(int row, int col) {
    FormulaCell* anchor = formulaAt(row, col);
    // Only a cell holding the shared records, the anchor, has anything to release.
    if (!anchor || anchor->shared.empty()) return;
    std::vector<uint8_t> range;
    bool shared = false;
    for (const auto& record : anchor->shared) {
        // When several records qualify, the last one decides the range and whether the formula is
        // shared (0x04BC) or array or table.
        if ((record.id == 0x04BC || record.id == 0x0221 || record.id == 0x0236) && record.data.size() >= 6) {
            range = record.data;
            shared = record.id == 0x04BC;
        }
    }
    if (range.empty()) return;
    int firstRow = xls::loadU16(range.data()), lastRow = xls::loadU16(range.data() + 2);
    int firstCol = range[4], lastCol = range[5];
    BookFormulaContext context(*book_);
    int sheet = ownIndex();
    // Every formula cell in the range whose ptgExp names this anchor is converted; the anchor
    // itself is left to the caller.
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstCol; c <= lastCol; ++c) {
            if (r == row && c == col) continue;
            FormulaCell* user = formulaAt(r, c);
            if (!user) continue;
            xls::ParsedFormula parsed =
                xls::ParsedFormula::fromCellParsedFormula(user->formula.data(), user->formula.size());
            uint16_t anchorRow = 0, anchorCol = 0;
            if (!xls::sharedFormulaAnchor(parsed.rgce.data(), parsed.rgce.size(), anchorRow, anchorCol) ||
                anchorRow != row || anchorCol != col)
                continue;
            // The text is printed through the anchor's records, still present here, and compiled
            // into tokens that stand on their own.
            if (shared) {
                std::wstring text = formulaText(*user, r, c);
                user->formula = xls::MakeFormula(text, context, sheet).cellParsedFormula();
                continue;
            }
            // A cell of an array formula or data table cannot stand alone: its result stays.
            FormulaCell value = *user;
            // The cell is copied before the put calls below replace it at (r, c).
            switch (value.result) {
                case FormulaResult::String: cells_.putLabel(r, c, value.ixfe, value.text); break;
                case FormulaResult::Boolean: cells_.putBoolErr(r, c, value.ixfe, value.boolOrError, 0); break;
                case FormulaResult::Error: cells_.putBoolErr(r, c, value.ixfe, value.boolOrError, 1); break;
                case FormulaResult::Blank: cells_.putBlank(r, c, value.ixfe); break;
                default: storeNumber(r, c, value.ixfe, value.num); break;
            }
        }
    }
    // Cleared only after the loop, since formulaText needs these records; looked up again because
    // the store changed above.
    if (FormulaCell* cell = formulaAt(row, col)) cell->shared.clear();
}

void SheetImplT::storeFormula(int row, int col, const wchar_t* expr, IFormatT<wchar_t>* format, FormulaResult result,
                              double num, bool flag, const wchar_t* text) {
    kBinarySheet.checkCell(row, col);
    if (!expr) throw qrerror("formula can't be 0");
    uint16_t xf = xfForWrite(row, col, format);
    BookFormulaContext context(*book_);
    // If compiling throws, nothing in the sheet has changed yet.
    xls::ParsedFormula parsed = xls::MakeFormula(expr, context, ownIndex());
    releaseSharedFormula(row, col);
    FormulaCell cell;
    cell.formula = parsed.cellParsedFormula();
    cell.ixfe = xf;
    cell.result = result;
    cell.num = num;
    // flag feeds boolOrError, which holds the cached bool for Boolean results.
    cell.boolOrError = flag ? 1 : 0;
    if (text) cell.text = text;
    bool existed = cells_.exists(row, col);
    cells_.putFormula(row, col, std::move(cell));
    if (!existed) invalidateUsedRange();
}

bool SheetImplT::writeFormula(int row, int col, const wchar_t* expr, IFormatT<wchar_t>* format) {
    return message().guard(false, [&] {
        // No cached result: readNum reports the 0 stored here.
        storeFormula(row, col, expr, format, FormulaResult::None, 0, false, nullptr);
        return true;
    });
}

bool SheetImplT::writeFormulaNum(int row, int col, const wchar_t* expr, double value, IFormatT<wchar_t>* format) {
    return message().guard(false, [&] {
        storeFormula(row, col, expr, format, FormulaResult::Number, value, false, nullptr);
        return true;
    });
}

bool SheetImplT::writeFormulaStr(int row, int col, const wchar_t* expr, const wchar_t* value,
                                 IFormatT<wchar_t>* format) {
    return message().guard(false, [&] {
        if (value && utf16Length(value) > kMaxStringUnits) throw qrerror("string is too long");
        // A null cached string is stored as empty text.
        storeFormula(row, col, expr, format, FormulaResult::String, 0, false, value ? value : L"");
        return true;
    });
}

bool SheetImplT::writeFormulaBool(int row, int col, const wchar_t* expr, bool value, IFormatT<wchar_t>* format) {
    return message().guard(false, [&] {
        storeFormula(row, col, expr, format, FormulaResult::Boolean, 0, value, nullptr);
        return true;
    });
}

// Only number cells can be dates. readNum is called just for the cell's format, and message().ok()
// clears the status it left. The format's id is classified first; only ids classed ByText are
// decided from the book's format text.
bool SheetImplT::isDate(int row, int col) {
    return message().guard(false, [&] {
        if (cellType(row, col) != CellTypeNumber) return false;
        IFormatT<wchar_t>* format = nullptr;
        readNum(row, col, &format);
        message().ok();
        if (!format) return false;
        int id = format->numFormat();
        switch (classifyNumFormatId(id)) {
            case DateIdKind::Date: return true;
            case DateIdKind::NotDate: return false;
            case DateIdKind::ByText: break;
        }
        const std::wstring* text = book_->numFormats().find(id);
        return text && isDateFormatText(text->c_str());
    });
}

int SheetImplT::readError(int row, int col) {
    return message().guard(static_cast<int>(ErrorTypeNoError), [&] {
        kBinarySheet.checkCell(row, col);
        uint32_t w = cells_.word(row, col);
        if (CellStore::kindOf(w) == CellKind::BoolErr && cells_.boolErr(w).fError)
            return static_cast<int>(cells_.boolErr(w).bBoolErr);
        if (CellStore::kindOf(w) == CellKind::Formula && cells_.formula(w).result == FormulaResult::Error)
            return static_cast<int>(cells_.formula(w).boolOrError);
        throw qrerror("this cell doesn't contain an error");
    });
}

void SheetImplT::writeError(int row, int col, int error, IFormatT<wchar_t>* format) {
    // The false value is ignored once error differs from ErrorTypeNoError; with ErrorTypeNoError
    // this writes the bool false.
    writeBool(row, col, false, format, error);
}

bool SheetImplT::copyCell(int rowSrc, int colSrc, int rowDst, int colDst) {
    return message().guard(false, [&] {
        kBinarySheet.checkCell(rowSrc, colSrc);
        kBinarySheet.checkCell(rowDst, colDst);
        uint32_t w = cells_.word(rowSrc, colSrc);
        // Copying a cell onto itself changes nothing but still fails on an empty cell.
        if (rowSrc == rowDst && colSrc == colDst) {
            if (CellStore::kindOf(w) == CellKind::None) throw qrerror("empty cell");
            return true;
        }
        bool existed = cells_.exists(rowDst, colDst);
        // Each source cell is copied out before the put into the destination. A formula keeps its
        // tokens, shared records included, unchanged.
        switch (CellStore::kindOf(w)) {
            case CellKind::None: throw qrerror("empty cell");
            case CellKind::Rk: {
                RkCell c = cells_.rk(w);
                cells_.putRk(rowDst, colDst, c.ixfe, c.rk);
                break;
            }
            case CellKind::Number: {
                NumberCell c = cells_.number(w);
                cells_.putNumber(rowDst, colDst, c.ixfe, c.num);
                break;
            }
            case CellKind::LabelSst: {
                LabelSstCell c = cells_.labelSst(w);
                cells_.putLabelSst(rowDst, colDst, c.ixfe, c.isst);
                break;
            }
            case CellKind::Blank: {
                BlankCell c = cells_.blank(w);
                cells_.putBlank(rowDst, colDst, c.ixfe);
                break;
            }
            case CellKind::BoolErr: {
                BoolErrCell c = cells_.boolErr(w);
                cells_.putBoolErr(rowDst, colDst, c.ixfe, c.bBoolErr, c.fError);
                break;
            }
            case CellKind::Label: {
                LabelCell c = cells_.label(w);
                cells_.putLabel(rowDst, colDst, c.ixfe, c.text);
                break;
            }
            case CellKind::Formula: {
                FormulaCell c = cells_.formula(w);
                cells_.putFormula(rowDst, colDst, std::move(c));
                break;
            }
        }
        if (!existed) invalidateUsedRange();
        return true;
    });
}

// Cached until usedRangeValid_ is cleared; each rebuild scans every stored row. Last row and
// column are one past the last used. Example: cells at (2,3) and (5,1) give rows 2 to 6 and
// columns 1 to 4; a sheet with no cell keeps UsedRange's defaults.
const SheetImplT::UsedRange& SheetImplT::usedRange() const {
    if (usedRangeValid_) return usedRange_;
    int first = -1, last = -1, firstColumn = -1, lastColumn = -1;
    for (size_t r = 0; r < cells_.rowCount(); ++r) {
        const auto& words = cells_.rowWords(r);
        for (size_t c = 0; c < words.size(); ++c) {
            // Bit 0 set marks a word that holds a cell.
            if (!(words[c] & 1u)) continue;
            if (first < 0) first = static_cast<int>(r);
            last = static_cast<int>(r);
            if (firstColumn < 0 || static_cast<int>(c) < firstColumn) firstColumn = static_cast<int>(c);
            if (static_cast<int>(c) > lastColumn) lastColumn = static_cast<int>(c);
        }
    }
    usedRange_ = UsedRange();
    if (first >= 0) {
        usedRange_.firstRow = first;
        usedRange_.lastRow = last + 1;
        usedRange_.firstCol = firstColumn;
        usedRange_.lastCol = lastColumn + 1;
    }
    usedRangeValid_ = true;
    return usedRange_;
}

int SheetImplT::firstRow() {
    // Sets success status; the value comes from the cached used range.
    message().ok();
    return usedRange().firstRow;
}

int SheetImplT::lastRow() {
    message().ok();
    return usedRange().lastRow;
}

int SheetImplT::firstCol() {
    message().ok();
    return usedRange().firstCol;
}

int SheetImplT::lastCol() {
    message().ok();
    return usedRange().lastCol;
}

}  // namespace quire
