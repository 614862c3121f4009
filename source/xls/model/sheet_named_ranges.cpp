// Named ranges, print areas and print titles of a sheet: defined names of the book.
#include <cwchar>

#include "common/sheet_limits.h"
#include "book_impl.h"
#include "sheet_impl.h"

namespace quire {
namespace {

// Token codes for the defined-name formulas built and parsed below. Area tokens are compared under
// the mask 0x1F, so an area token matches whatever its upper bits hold.
constexpr uint8_t kPtgArea3d = 0x3B;
constexpr uint8_t kPtgMemFunc = 0x29;
constexpr uint8_t kPtgUnion = 0x10;

// Maps the public scope id onto a name's itab. ScopeUndefined matches every name and ScopeWorkbook
// matches itab 0. Sheet index n matches itab n + 1, so scope 2 matches itab 3. Any other negative
// id matches nothing.
bool scopeMatches(const DefinedName& name, int scopeId) {
    if (scopeId == ScopeUndefined) return true;
    if (scopeId == ScopeWorkbook) return name.itab == 0;
    return scopeId >= 0 && name.itab == scopeId + 1;
}

// A built-in name is stored as one code character and is listed under the text builtInNameText
// gives for that code. When that function gives nothing, the raw text is used.
std::wstring listedText(const DefinedName& name) {
    if (name.builtIn() && name.text.size() == 1)
        if (const wchar_t* text = builtInNameText(name.text[0])) return text;
    return name.text;
}

// Copies the four bounds out, skipping each null pointer so callers may ask for only some of them.
void writeBounds(int rf, int rl, int cf, int cl, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    if (rowFirst) *rowFirst = rf;
    if (rowLast) *rowLast = rl;
    if (colFirst) *colFirst = cf;
    if (colLast) *colLast = cl;
}

// One 3-D area: xti is the extern-sheet index the area refers through, and the bounds are
// zero-based and inclusive.
struct Area {
    uint16_t xti = 0;
    int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0;
};

// The areas of a print-titles formula: one 3-D area, or two joined by a union.
std::vector<Area> titleAreas(const DefinedName& name) {
    std::vector<Area> areas;
    Area a;
    // A name that decodes as one plain area gives a one-element list straight away.
    if (name.area(a.xti, a.rowFirst, a.rowLast, a.colFirst, a.colLast)) {
        areas.push_back(a);
        return areas;
    }
    const auto& t = name.rgce;
    // The only other layout recognised is 26 bytes: a 3-byte mem-func header, two 11-byte area
    // tokens at offsets 3 and 14, and the union token at 25. Any other formula gives an empty
    // list.
    if (t.size() == 3 + 11 + 11 + 1 && t[0] == kPtgMemFunc && (t[3] & 0x1F) == (kPtgArea3d & 0x1F) &&
        (t[14] & 0x1F) == (kPtgArea3d & 0x1F) && t[25] == kPtgUnion) {
        for (size_t at : {size_t{3}, size_t{14}}) {
            DefinedName single;
            // Each 11-byte area token is copied into a scratch name so that DefinedName::area can
            // decode it like a single-area formula. The same Area a is reused and pushed by value.
            single.rgce.assign(t.begin() + static_cast<long>(at), t.begin() + static_cast<long>(at) + 11);
            single.area(a.xti, a.rowFirst, a.rowLast, a.colFirst, a.colLast);
            areas.push_back(a);
        }
    }
    return areas;
}

// One area becomes a plain area formula. More areas become the mem-func header, each area's tokens
// in order, and then the union token.
void setTitleAreas(DefinedName& name, const std::vector<Area>& areas) {
    if (areas.size() == 1) {
        name.setArea(areas[0].xti, areas[0].rowFirst, areas[0].rowLast, areas[0].colFirst, areas[0].colLast);
        return;
    }
    // The header's second byte, 22, is the byte length of the two 11-byte areas that follow, with
    // 0 as the high byte. It matches the layout titleAreas recognises only when exactly two areas
    // are given.
    std::vector<uint8_t> tokens = {kPtgMemFunc, 22, 0};
    for (const Area& a : areas) {
        DefinedName single;
        single.setArea(a.xti, a.rowFirst, a.rowLast, a.colFirst, a.colLast);
        tokens.insert(tokens.end(), single.rgce.begin(), single.rgce.end());
    }
    tokens.push_back(kPtgUnion);
    name.rgce = tokens;
    name.rgcb.clear();
}

// A row title spans every column and a column title spans every row. An area spanning the whole
// sheet counts only as a row title, so the two tests never both hold.
bool isRowTitle(const Area& a) { return a.colFirst == 0 && a.colLast == SheetImplT::kMaxCol; }
bool isColumnTitle(const Area& a) { return a.rowFirst == 0 && a.rowLast == SheetImplT::kMaxRow && !isRowTitle(a); }

}  // namespace

// Position of this sheet in the book, from which itab and the extern-sheet lookups are built. A
// sheet the book no longer lists makes every caller here throw.
int SheetImplT::ownIndex() const {
    int index = book_->sheetIndexOf(this);
    if (index < 0) throw qrerror("sheet not found");
    return index;
}

// Sheet-scoped built-in names carry itab = sheet index + 1. The first such name with the given
// code is returned, or null if there is none.
DefinedName* SheetImplT::builtInName(wchar_t code) {
    uint16_t itab = static_cast<uint16_t>(ownIndex() + 1);
    for (auto& name : book_->names())
        if (name.itab == itab && name.isBuiltIn(code)) return &name;
    return nullptr;
}

// Appends a sheet-scoped built-in name whose text is the single code character. It returns the
// stored element, not the local copy, so later setArea calls change the book's list.
DefinedName& SheetImplT::addBuiltInName(wchar_t code) {
    DefinedName name;
    name.flags = DefinedName::kBuiltin;
    name.text.assign(1, code);
    name.itab = static_cast<uint16_t>(ownIndex() + 1);
    book_->names().push_back(name);
    return book_->names().back();
}

// Extern-sheet index whose first and last sheet are both this sheet, as written into the area
// tokens here. A negative answer from the book is raised as an error.
uint16_t SheetImplT::ownExternSheet() {
    int index = ownIndex();
    int xti = book_->externSheetIndex(index, index, true);
    if (xti < 0) throw qrerror("error in record ExternSheet");
    return static_cast<uint16_t>(xti);
}

// True only for a name that decodes as one area and whose extern sheet resolves to this sheet.
// area is filled whenever the formula decodes, even when the sheet differs.
bool SheetImplT::isNamedRangeOfThisSheet(const DefinedName& name, Area3d& area) const {
    if (!name.area(area.xti, area.rowFirst, area.rowLast, area.colFirst, area.colLast)) return false;
    return book_->sheetOfExternSheet(area.xti) == book_->sheetIndexOf(this);
}

void SheetImplT::setPrintArea(int rowFirst, int rowLast, int colFirst, int colLast) {
    // All four bounds are checked before any name is touched, so a bad bound leaves the book
    // unchanged. An existing print-area name is reused, so repeated calls add no further names.
    message().guardVoid([&] {
        kBinarySheet.checkRow(rowFirst, "firstRow");
        kBinarySheet.checkRow(rowLast, "lastRow");
        kBinarySheet.checkCol(colFirst, "firstCol");
        kBinarySheet.checkCol(colLast, "lastCol");
        uint16_t xti = ownExternSheet();
        DefinedName* name = builtInName(kPrintArea);
        if (!name) name = &addBuiltInName(kPrintArea);
        name->setArea(xti, rowFirst, rowLast, colFirst, colLast);
    });
}

bool SheetImplT::printArea(int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return message().guard(false, [&] {
        DefinedName* name = builtInName(kPrintArea);
        Area3d area;
        // A missing name and a print area that isn't one plain area both raise not found. guard
        // turns that into false and leaves the out-values untouched.
        if (!name || !name->area(area.xti, area.rowFirst, area.rowLast, area.colFirst, area.colLast))
            throw qrerror("not found");
        writeBounds(area.rowFirst, area.rowLast, area.colFirst, area.colLast, rowFirst, rowLast, colFirst, colLast);
        return true;
    });
}

void SheetImplT::clearPrintArea() {
    message().guardVoid([&] {
        uint16_t itab = static_cast<uint16_t>(ownIndex() + 1);
        auto& names = book_->names();
        // i advances only when nothing was erased. This way every print-area name of this sheet is
        // removed, duplicates included, and none is skipped when an erase shifts the rest down.
        for (size_t i = 0; i < names.size();) {
            if (names[i].itab == itab && names[i].isBuiltIn(kPrintArea))
                names.erase(names.begin() + static_cast<long>(i));
            else ++i;
        }
    });
}

// Not guarded itself: check errors and lookup failures propagate to the setPrintRepeatRows/Cols
// wrappers, which run it inside guard. Only the two bounds of the chosen kind are checked, because
// the other axis spans the whole sheet.
void SheetImplT::setPrintTitle(bool rows, int first, int last) {
    if (rows) {
        kBinarySheet.checkRow(first, "firstRow");
        kBinarySheet.checkRow(last, "lastRow");
    } else {
        kBinarySheet.checkCol(first, "firstCol");
        kBinarySheet.checkCol(last, "lastCol");
    }
    Area area;
    area.xti = ownExternSheet();
    if (rows) {
        area.rowFirst = first;
        area.rowLast = last;
        area.colFirst = 0;
        area.colLast = kMaxCol;
    } else {
        area.rowFirst = 0;
        area.rowLast = kMaxRow;
        area.colFirst = first;
        area.colLast = last;
    }
    // Rows and columns share the one print-titles name: the other kind is kept beside.
    DefinedName* name = builtInName(kPrintTitles);
    std::vector<Area> areas;
    // Only areas of the other kind survive, so an older title of the same kind is replaced rather
    // than doubled. Example: with columns 0..1 stored, setting rows 0..0 gives the list [columns
    // 0..1, rows 0..0].
    if (name) {
        for (const Area& existing : titleAreas(*name))
            if (rows ? isColumnTitle(existing) : isRowTitle(existing)) areas.push_back(existing);
    } else {
        name = &addBuiltInName(kPrintTitles);
    }
    // Columns come first, as spreadsheet programs write them.
    if (rows) areas.push_back(area);
    else areas.insert(areas.begin(), area);
    // With one area this writes a plain formula; with a title of each kind it writes the union of
    // two.
    setTitleAreas(*name, areas);
}

// Returns the first stored area of the asked kind. When there is none it throws, and the
// printRepeatRows/Cols wrappers turn that into false.
bool SheetImplT::printTitle(bool rows, int* first, int* last) {
    DefinedName* name = builtInName(kPrintTitles);
    if (name) {
        for (const Area& a : titleAreas(*name)) {
            if (rows && isRowTitle(a)) {
                if (first) *first = a.rowFirst;
                if (last) *last = a.rowLast;
                return true;
            }
            if (!rows && isColumnTitle(a)) {
                if (first) *first = a.colFirst;
                if (last) *last = a.colLast;
                return true;
            }
        }
    }
    throw qrerror("not found");
}

void SheetImplT::setPrintRepeatRows(int rowFirst, int rowLast) {
    message().guardVoid([&] { setPrintTitle(true, rowFirst, rowLast); });
}

void SheetImplT::setPrintRepeatCols(int colFirst, int colLast) {
    message().guardVoid([&] { setPrintTitle(false, colFirst, colLast); });
}

bool SheetImplT::printRepeatRows(int* rowFirst, int* rowLast) {
    return message().guard(false, [&] { return printTitle(true, rowFirst, rowLast); });
}

bool SheetImplT::printRepeatCols(int* colFirst, int* colLast) {
    return message().guard(false, [&] { return printTitle(false, colFirst, colLast); });
}

void SheetImplT::clearPrintRepeats() {
    message().guardVoid([&] {
        uint16_t itab = static_cast<uint16_t>(ownIndex() + 1);
        auto& names = book_->names();
        for (size_t i = 0; i < names.size();) {
            if (names[i].itab == itab && names[i].isBuiltIn(kPrintTitles))
                names.erase(names.begin() + static_cast<long>(i));
            else ++i;
        }
    });
}

bool SheetImplT::getNamedRange(const wchar_t* name, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                               int scopeId, bool* hidden) {
    return message().guard(false, [&] {
        // Names match on their listed text, so built-in names can be found by their text. They
        // must also fall in the given scope and point at this sheet as a single area. A null name
        // fails like an unknown one.
        if (!name) throw qrerror("named range is not found");
        for (const auto& defined : book_->names()) {
            Area3d area;
            if (listedText(defined) != name || !scopeMatches(defined, scopeId) ||
                !isNamedRangeOfThisSheet(defined, area))
                continue;
            writeBounds(area.rowFirst, area.rowLast, area.colFirst, area.colLast, rowFirst, rowLast, colFirst, colLast);
            if (hidden) *hidden = (defined.flags & DefinedName::kHidden) != 0;
            return true;
        }
        throw qrerror("named range is not found");
    });
}

bool SheetImplT::setNamedRange(const wchar_t* name, int rowFirst, int rowLast, int colFirst, int colLast, int scopeId) {
    return message().guard(false, [&] {
        if (!name || !*name) throw qrerror("incorrect name");
        if (std::wcschr(name, L' ')) throw qrerror("space symbol isn't allowed");
        kBinarySheet.checkRow(rowFirst);
        kBinarySheet.checkRow(rowLast);
        kBinarySheet.checkCol(colFirst);
        kBinarySheet.checkCol(colLast);
        if (scopeId >= static_cast<int>(book_->contents().sheets.size())) throw qrerror("scope is out of range");
        for (auto& defined : book_->names()) {
            // Built-in names are skipped and the raw text is compared, so a user name is never
            // matched to a built-in. With ScopeUndefined, the first same-text name in any scope is
            // updated.
            if (defined.builtIn() || defined.text != name || !scopeMatches(defined, scopeId)) continue;
            Area3d area;
            // An updated name that is a plain 11-byte area keeps its own extern sheet and gets the
            // new bounds there. Any other formula is replaced by an area on this sheet.
            uint16_t xti = defined.area(area.xti, area.rowFirst, area.rowLast, area.colFirst, area.colLast) &&
                                   defined.rgce.size() == 11
                               ? area.xti
                               : ownExternSheet();
            defined.setArea(xti, rowFirst, rowLast, colFirst, colLast);
            return true;
        }
        DefinedName defined;
        defined.text = name;
        // A new name always refers to this sheet, whatever its scope. scopeId n stores itab n + 1,
        // and any negative id stores 0, the workbook scope.
        defined.itab = static_cast<uint16_t>(scopeId >= 0 ? scopeId + 1 : 0);
        defined.setArea(ownExternSheet(), rowFirst, rowLast, colFirst, colLast);
        book_->names().push_back(std::move(defined));
        return true;
    });
}

bool SheetImplT::delNamedRange(const wchar_t* name, int scopeId) {
    return message().guard(false, [&] {
        auto& names = book_->names();
        // Only the first name matching listed text and scope is erased, and the sheet it refers to
        // is not checked. A null name skips the loop and reports not found.
        for (size_t i = 0; name && i < names.size(); ++i) {
            if (listedText(names[i]) == name && scopeMatches(names[i], scopeId)) {
                names.erase(names.begin() + static_cast<long>(i));
                return true;
            }
        }
        throw qrerror("named range is not found");
    });
}

// Counts every name in the book that is a single area on this sheet, whatever its scope. Built-in
// single-area names such as a print area count too; a two-area print-titles union does not.
int SheetImplT::namedRangeSize() {
    return message().guard(0, [&] {
        int count = 0;
        Area3d area;
        for (const auto& defined : book_->names())
            if (isNamedRangeOfThisSheet(defined, area)) ++count;
        return count;
    });
}

const wchar_t* SheetImplT::namedRange(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast, int* scopeId,
                                      bool* hidden) {
    return message().guard<const wchar_t*>(nullptr, [&]() -> const wchar_t* {
        int seen = 0;
        for (const auto& defined : book_->names()) {
            Area3d area;
            // seen counts only this sheet's names, because || stops before seen++ for the others.
            // index is therefore a position in the same order namedRangeSize counts, and a
            // negative or too large index reaches the throw.
            if (!isNamedRangeOfThisSheet(defined, area) || seen++ != index) continue;
            writeBounds(area.rowFirst, area.rowLast, area.colFirst, area.colLast, rowFirst, rowLast, colFirst, colLast);
            // itab is turned back into a scope id: 0 gives ScopeWorkbook and itab 3 gives sheet
            // index 2.
            if (scopeId) *scopeId = defined.itab == 0 ? ScopeWorkbook : defined.itab - 1;
            if (hidden) *hidden = (defined.flags & DefinedName::kHidden) != 0;
            return returnString(listedText(defined));
        }
        throw qrerror("index is out of range");
    });
}

// Keeps plain single-area names on this sheet in step when count rows or columns are inserted
// (count > 0) or removed (count < 0) at from. Other formulas and names on other sheets are left
// alone. Not guarded.
void SheetImplT::shiftNamedRanges(bool rows, int from, int count) {
    int own = book_->sheetIndexOf(this);
    for (auto& defined : book_->names()) {
        Area3d area;
        if (!defined.area(area.xti, area.rowFirst, area.rowLast, area.colFirst, area.colLast) ||
            book_->sheetOfExternSheet(area.xti) != own || defined.rgce.size() != 11)
            continue;
        int& first = rows ? area.rowFirst : area.colFirst;
        int& last = rows ? area.rowLast : area.colLast;
        int limit = rows ? kMaxRow : kMaxCol;
        if (count > 0) {
            // Each bound at or past from moves by count, capped at the last row or column.
            // Example: rows 4..6 with 3 rows inserted at 5 become 4..9.
            if (first >= from) first = std::min(first + count, limit);
            if (last >= from) last = std::min(last + count, limit);
        } else {
            // Removal covers from to from - count - 1. Example: from 5 with count -3 removes rows
            // 5..7. Then 3..10 becomes 3..7, 6..9 becomes 5..6, and 5..7 becomes 5..4, so it is
            // skipped.
            int removedLast = from - count - 1;
            if (first > removedLast) first += count;
            else if (first >= from) first = from;
            if (last > removedLast) last += count;
            else if (last >= from) last = from - 1;
            if (last < first) continue;  // the whole range went: it keeps its old place
        }
        defined.setArea(area.xti, area.rowFirst, area.rowLast, area.colFirst, area.colLast);
    }
}

}  // namespace quire
