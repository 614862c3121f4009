// Defined names of an Open XML sheet: print area, print titles and named ranges, kept as the
// workbook's definedName elements local to the sheet.
#include <cwchar>

#include "api/enums.h"
#include "common/built_in_names.h"
#include "common/sheet_limits.h"
#include "common/span_shift.h"
#include "common/sheet_names.h"
#include "xlsx/defined_name_text.h"
#include "xlsx/xml_book_impl.h"
#include "xlsx/xml_sheet_impl.h"

namespace quire {

namespace {

// Set after a successful count or lookup when some name about this sheet could not be returned as
// a rectangle.
constexpr const char* kSkippedWarning = "warning: some parts were skipped";

// The stored form of a built-in name is the shared prefix followed by the text for the code.
std::wstring builtInName(wchar_t code) { return std::wstring(kBuiltInNamePrefix) + builtInNameText(code); }

// Built-in names are listed by their text without the prefix.
std::wstring listedName(const std::wstring& name) {
    const std::wstring prefix = kBuiltInNamePrefix;
    // A name that does not start with the prefix is returned unchanged.
    return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

// A name is built in exactly when listedName stripped something from it.
bool isBuiltIn(const std::wstring& name) { return listedName(name).size() != name.size(); }

template <class DefinedName>
int scopeOf(const DefinedName& name) {
    // A name without a localSheetId belongs to the workbook.
    return name.isset_localSheetId() ? static_cast<int>(name.get_localSheetId()) : ScopeWorkbook;
}

// ScopeUndefined matches every name, ScopeWorkbook the names of the workbook, n those local
// to sheet n.
template <class DefinedName>
bool scopeMatches(const DefinedName& name, int scopeId) {
    if (scopeId == ScopeUndefined) return true;
    if (scopeId == ScopeWorkbook) return !name.isset_localSheetId();
    // Any other negative scope matches nothing.
    return scopeId >= 0 && scopeOf(name) == scopeId;
}

// What a name is to one sheet: a rectangle of it, a definition about it that is not a
// rectangle, or nothing of its own.
enum class NameUse { Other, Range, Skipped };

template <class DefinedName>
NameUse useOf(const DefinedName& name, int sheetIndex, const std::wstring& sheetName, SheetArea& area) {
    const std::wstring& text = name.get_value();
    if (parseSheetArea(text, area)) return sameSheetName(area.sheet, sheetName) ? NameUse::Range : NameUse::Other;
    // A non-rectangle counts as skipped when it is local to this sheet or its text first refers to
    // this sheet.
    const bool ours = scopeOf(name) == sheetIndex || sameSheetName(firstReferencedSheet(text), sheetName);
    return ours ? NameUse::Skipped : NameUse::Other;
}

template <class Book>
int sheetTotal(Book& book) {
    const auto* sheets = book.document().find_sheets();
    return sheets ? static_cast<int>(sheets->size_sheet()) : 0;
}

template <class Book>
std::wstring sheetNameOf(Book& book, int index) {
    // Any index outside the sheets, including the workbook scope, gives an empty name.
    return index >= 0 && index < sheetTotal(book) ? book.sheetElement(index).get_name() : std::wstring();
}

// The name of that text and scope, built in or not; null when there is none.
template <class Book>
auto* findName(Book& book, const std::wstring& text, int sheetIndex) {
    // Both the stored text and the scope must match exactly. Built-in names must be passed with
    // their prefix, and ScopeWorkbook finds only workbook names.
    auto* names = book.document().find_definedNames();
    using DefinedName = std::remove_reference_t<decltype(names->get_definedName(0))>;
    for (std::size_t i = 0; names && i < names->size_definedName(); ++i) {
        DefinedName& name = names->get_definedName(i);
        if (name.get_name() == text && scopeOf(name) == sheetIndex) return &name;
    }
    // A typed null lets both returns deduce the same pointer type.
    return static_cast<DefinedName*>(nullptr);
}

// A new name where the application keeps it: by name, then by the name of the sheet it is
// local to (names of the workbook first).
template <class Book>
auto& insertName(Book& book, const std::wstring& text, int sheetIndex) {
    auto& names = book.document().get_definedNames();
    const std::wstring sheet = sheetNameOf(book, sheetIndex);
    // The new name goes before the first name that sorts after it. For example, inserting X local
    // to sheet B into [X (workbook), X local to C] passes the workbook X and stops at the C one,
    // because B sorts before C.
    std::size_t at = 0;
    for (; at < names.size_definedName(); ++at) {
        const auto& other = names.get_definedName(at);
        int order = compareDefinedNameTexts(text, other.get_name());
        if (order == 0) {
            const int otherScope = scopeOf(other);
            if (sheetIndex == ScopeWorkbook || otherScope == ScopeWorkbook)
                order = sheetIndex == otherScope ? 0 : (sheetIndex == ScopeWorkbook ? -1 : 1);
            else order = compareDefinedNameTexts(sheet, sheetNameOf(book, otherScope));
        }
        if (order < 0) break;
    }
    auto& name = names.insert_definedName(at);
    name.set_name(text);
    // A workbook-scope name gets no localSheetId attribute.
    if (sheetIndex >= 0) name.set_localSheetId(static_cast<std::uint32_t>(sheetIndex));
    return name;
}

template <class Book>
void removeNames(Book& book, const std::wstring& text, int sheetIndex) {
    auto* names = book.document().find_definedNames();
    if (!names) return;
    // The walk runs backward, so deleting one match does not skip the next. Every matching name is
    // removed, not just the first.
    for (std::size_t i = names->size_definedName(); i > 0; --i) {
        const auto& name = names->get_definedName(i - 1);
        if (name.get_name() == text && scopeOf(name) == sheetIndex) names->delete_definedName(i - 1);
    }
    if (names->size_definedName() == 0) book.document().unset_definedNames();
}

// Each bound is written only through a non-null pointer.
void writeBounds(const SheetArea& area, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    if (rowFirst) *rowFirst = area.rowFirst;
    if (rowLast) *rowLast = area.rowLast;
    if (colFirst) *colFirst = area.colFirst;
    if (colLast) *colLast = area.colLast;
}

}  // namespace

// This method is not guarded itself. The public wrappers call it inside the guard, so the range
// checks reach the caller as errors.
template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setPrintTitles(bool rows, int first, int last) {
    if (rows) {
        kOpenXmlSheet.checkRow(first, "firstRow");
        kOpenXmlSheet.checkRow(last, "lastRow");
    } else {
        kOpenXmlSheet.checkCol(first, "firstCol");
        kOpenXmlSheet.checkCol(last, "lastCol");
    }
    const int own = indexInBook();
    SheetArea area;
    area.sheet = book_->sheetElement(own).get_name();
    // Title rows span every column and title columns span every row. Rows 0..2, for example,
    // become rows 0..2 over columns 0..lastCol.
    area.rowFirst = rows ? first : 0;
    area.rowLast = rows ? last : kOpenXmlSheet.lastRow;
    area.colFirst = rows ? 0 : first;
    area.colLast = rows ? kOpenXmlSheet.lastCol : last;
    // Rows and columns share the one name: the other part stays, the columns first as the
    // application writes them.
    const std::wstring text = builtInName(kPrintTitles);
    auto* name = findName(*book_, text, own);
    std::vector<SheetArea> parts, kept;
    // Only the part of the other kind survives, so the old part of this kind is replaced. A value
    // that fails to parse is dropped entirely.
    if (name && parseSheetAreas(name->get_value(), parts))
        for (const SheetArea& part : parts)
            if (rows ? part.wholeColumns() : part.wholeRows()) kept.push_back(part);
    if (rows) kept.push_back(area);
    else kept.insert(kept.begin(), area);
    // The name is created only when missing, local to this sheet.
    if (!name) name = &insertName(*book_, text, own);
    name->set_value(sheetAreasText(kept));
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::printTitles(bool rows, int* first, int* last) {
    const auto* name = findName(*book_, builtInName(kPrintTitles), indexInBook());
    std::vector<SheetArea> parts;
    // This throws, so the guard in the wrappers turns a missing or unreadable name into false.
    if (!name || !parseSheetAreas(name->get_value(), parts)) throw qrerror("not found");
    for (const SheetArea& part : parts) {
        // The first part of the wanted kind is the answer. Any later part of the same kind is not
        // read.
        if (rows ? part.wholeRows() : part.wholeColumns()) {
            if (first) *first = rows ? part.rowFirst : part.colFirst;
            if (last) *last = rows ? part.rowLast : part.colLast;
            return true;
        }
    }
    // A missing rows part and a missing columns part report different messages.
    throw qrerror(rows ? "not found" : "print repeat columns are not found");
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::printRepeatRows(int* rowFirst, int* rowLast) {
    return message().guard(false, [&] { return printTitles(true, rowFirst, rowLast); });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setPrintRepeatRows(int rowFirst, int rowLast) {
    message().guardVoid([&] { setPrintTitles(true, rowFirst, rowLast); });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::printRepeatCols(int* colFirst, int* colLast) {
    return message().guard(false, [&] { return printTitles(false, colFirst, colLast); });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setPrintRepeatCols(int colFirst, int colLast) {
    message().guardVoid([&] { setPrintTitles(false, colFirst, colLast); });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::printArea(int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return message().guard(false, [&] {
        const auto* name = findName(*book_, builtInName(kPrintArea), indexInBook());
        SheetArea area;
        // The value must parse as one single area.
        if (!name || !parseSheetArea(name->get_value(), area)) throw qrerror("not found");
        writeBounds(area, rowFirst, rowLast, colFirst, colLast);
        return true;
    });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setPrintArea(int rowFirst, int rowLast, int colFirst, int colLast) {
    message().guardVoid([&] {
        kOpenXmlSheet.checkRow(rowFirst, "firstRow");
        kOpenXmlSheet.checkRow(rowLast, "lastRow");
        kOpenXmlSheet.checkCol(colFirst, "firstCol");
        kOpenXmlSheet.checkCol(colLast, "lastCol");
        const int own = indexInBook();
        // The area is always written against this sheet's current name.
        const SheetArea area{book_->sheetElement(own).get_name(), rowFirst, rowLast, colFirst, colLast};
        const std::wstring text = builtInName(kPrintArea);
        auto* name = findName(*book_, text, own);
        if (!name) name = &insertName(*book_, text, own);
        // An existing print area is overwritten in place, so it keeps its position in the list.
        name->set_value(sheetAreaText(area));
    });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::clearPrintRepeats() {
    // Every print-titles name local to this sheet is removed.
    message().guardVoid([&] { removeNames(*book_, builtInName(kPrintTitles), indexInBook()); });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::clearPrintArea() {
    message().guardVoid([&] { removeNames(*book_, builtInName(kPrintArea), indexInBook()); });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::getNamedRange(const TCHAR* name, int* rowFirst, int* rowLast, int* colFirst,
                                              int* colLast, int scopeId, bool* hidden) {
    return message().guard(false, [&] {
        const int own = indexInBook();
        const std::wstring sheetName = book_->sheetElement(own).get_name();
        const auto* names = book_->document().find_definedNames();
        // A null name makes the loop not run, which ends in "named range not found".
        for (std::size_t i = 0; name && names && i < names->size_definedName(); ++i) {
            const auto& defined = names->get_definedName(i);
            SheetArea area;
            // Names are compared without the built-in prefix, so built-in names can be found by
            // their plain text. Only rectangles on this sheet qualify, and the first match in
            // document order wins.
            if (listedName(defined.get_name()) != name || !scopeMatches(defined, scopeId) ||
                useOf(defined, own, sheetName, area) != NameUse::Range)
                continue;
            writeBounds(area, rowFirst, rowLast, colFirst, colLast);
            // hidden is true only when the attribute is present and true.
            if (hidden) *hidden = defined.isset_hidden() && defined.get_hidden();
            return true;
        }
        throw qrerror("named range not found");
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::setNamedRange(const TCHAR* name, int rowFirst, int rowLast, int colFirst, int colLast,
                                              int scopeId) {
    return message().guard(false, [&] {
        // A null or empty name and any name containing a space are rejected before anything
        // changes.
        if (!name || !*name) throw qrerror("incorrect name");
        if (std::wcschr(name, L' ')) throw qrerror("space symbol isn't allowed");
        kOpenXmlSheet.checkRow(rowFirst);
        kOpenXmlSheet.checkRow(rowLast);
        kOpenXmlSheet.checkCol(colFirst);
        kOpenXmlSheet.checkCol(colLast);
        // Only the upper bound is checked here. The negative scopes ScopeWorkbook and
        // ScopeUndefined pass.
        if (scopeId >= sheetTotal(*book_)) throw qrerror("scope is out of range");
        SheetArea area{book_->sheetElement(indexInBook()).get_name(), rowFirst, rowLast, colFirst, colLast};
        auto* names = book_->document().find_definedNames();
        for (std::size_t i = 0; names && i < names->size_definedName(); ++i) {
            auto& defined = names->get_definedName(i);
            // Built-in names are never overwritten here, and the stored text must match exactly.
            // With ScopeUndefined, the first same-named name in any scope is the one redefined.
            if (isBuiltIn(defined.get_name()) || defined.get_name() != name || !scopeMatches(defined, scopeId))
                continue;
            // A name redefined keeps the sheet it was on when it was a rectangle.
            SheetArea old;
            // For example, a name that pointed into Sheet2, when set from Sheet1, still points
            // into Sheet2 but with the new bounds.
            if (parseSheetArea(defined.get_value(), old)) area.sheet = old.sheet;
            defined.set_value(sheetAreaText(area));
            return true;
        }
        // Any negative scope, ScopeUndefined included, creates a workbook-scope name.
        insertName(*book_, name, scopeId >= 0 ? scopeId : ScopeWorkbook).set_value(sheetAreaText(area));
        return true;
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::delNamedRange(const TCHAR* name, int scopeId) {
    return message().guard(false, [&] {
        auto* names = book_->document().find_definedNames();
        for (std::size_t i = 0; name && names && i < names->size_definedName(); ++i) {
            const auto& defined = names->get_definedName(i);
            // The plain-text comparison also matches built-in names, so a print area can be
            // deleted here by its text.
            if (listedName(defined.get_name()) != name || !scopeMatches(defined, scopeId)) continue;
            // Only the first match is deleted. The method returns at once, so the loop never reads
            // a shifted index.
            names->delete_definedName(i);
            if (names->size_definedName() == 0) book_->document().unset_definedNames();
            return true;
        }
        throw qrerror("named range not found");
    });
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::namedRangeSize() {
    return message().guard(0, [&] {
        const int own = indexInBook();
        const std::wstring sheetName = book_->sheetElement(own).get_name();
        const auto* names = book_->document().find_definedNames();
        int count = 0;
        bool skipped = false;
        for (std::size_t i = 0; names && i < names->size_definedName(); ++i) {
            SheetArea area;
            // Rectangles on this sheet are counted in every scope. The count must use the same
            // rule as namedRange so that indices 0..count-1 line up.
            const NameUse use = useOf(names->get_definedName(i), own, sheetName, area);
            count += use == NameUse::Range;
            skipped = skipped || use == NameUse::Skipped;
        }
        // The warning is set on success, after any name on this sheet could not be returned as a
        // rectangle.
        if (skipped) message().set(kSkippedWarning);
        return count;
    });
}

template <class TCHAR, class Tag>
const TCHAR* XMLSheetImplT<TCHAR, Tag>::namedRange(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                                                   int* scopeId, bool* hidden) {
    return message().guard(static_cast<const TCHAR*>(nullptr), [&]() -> const TCHAR* {
        const int own = indexInBook();
        const std::wstring sheetName = book_->sheetElement(own).get_name();
        const auto* names = book_->document().find_definedNames();
        int seen = 0;
        bool skipped = false;
        const TCHAR* found = nullptr;
        for (std::size_t i = 0; names && i < names->size_definedName(); ++i) {
            const auto& defined = names->get_definedName(i);
            SheetArea area;
            const NameUse use = useOf(defined, own, sheetName, area);
            skipped = skipped || use == NameUse::Skipped;
            // seen advances only for Range entries before a match. The walk still finishes after
            // the match so that the skipped warning matches namedRangeSize.
            if (use != NameUse::Range || found || seen++ != index) continue;
            writeBounds(area, rowFirst, rowLast, colFirst, colLast);
            if (scopeId) *scopeId = scopeOf(defined);
            if (hidden) *hidden = defined.isset_hidden() && defined.get_hidden();
            // The name is given without the built-in prefix and kept in stringResult_, so the
            // pointer stays valid until that member is overwritten.
            stringResult_ = listedName(defined.get_name());
            found = stringResult_.c_str();
        }
        // A bad index fails before any warning is set.
        if (!found) throw qrerror("index is out of range");
        if (skipped) message().set(kSkippedWarning);
        return found;
    });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::renameInDefinedNames(const std::wstring& from, const std::wstring& to) {
    if (auto* names = book_->document().find_definedNames())
        for (std::size_t i = 0; i < names->size_definedName(); ++i) {
            auto& defined = names->get_definedName(i);
            // Every value is rewritten, in every scope, whether or not it mentions the old sheet
            // name.
            defined.set_value(renameSheetInText(defined.get_value(), from, to));
        }
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::shiftDefinedNames(bool rows, int from, int count) {
    // A sheet not bound to a book has no defined names to shift.
    auto* names = isBound() ? book_->document().find_definedNames() : nullptr;
    if (!names) return;
    const std::wstring sheetName = book_->sheetElement(indexInBook()).get_name();
    const int limit = rows ? kOpenXmlSheet.lastRow : kOpenXmlSheet.lastCol;
    for (std::size_t i = 0; i < names->size_definedName(); ++i) {
        auto& defined = names->get_definedName(i);
        std::vector<SheetArea> areas;
        // Names whose value is not a list of areas, such as formulas, are left untouched.
        if (!parseSheetAreas(defined.get_value(), areas)) continue;
        bool moved = false;
        for (SheetArea& area : areas) {
            // Only areas on this sheet move. Areas on other sheets in the same value keep their
            // bounds.
            if (!sameSheetName(area.sheet, sheetName)) continue;
            // Whole columns do not move with rows, nor whole rows with columns.
            if (rows ? area.wholeColumns() : area.wholeRows()) continue;
            int& first = rows ? area.rowFirst : area.colFirst;
            int& last = rows ? area.rowLast : area.colLast;
            // A range that the removal takes whole keeps its place, as in the binary engine.
            moved = shiftSpan(first, last, from, count, limit) || moved;
        }
        // A value is rewritten only when at least one of its areas actually shifted.
        if (moved) defined.set_value(sheetAreasText(areas));
    }
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setBuiltInName(wchar_t code, int rowFirst, int rowLast, int colFirst, int colLast,
                                               bool hidden) {
    const int own = indexInBook();
    // No bounds are checked here. The area is written against this sheet's current name.
    const SheetArea area{book_->sheetElement(own).get_name(), rowFirst, rowLast, colFirst, colLast};
    const std::wstring text = builtInName(code);
    auto* name = findName(*book_, text, own);
    if (!name) name = &insertName(*book_, text, own);
    name->set_value(sheetAreaText(area));
    // hidden false removes the attribute rather than writing false.
    if (hidden) name->set_hidden(true);
    else name->unset_hidden();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::removeBuiltInName(wchar_t code) {
    // Every name of that code local to this sheet is removed.
    removeNames(*book_, builtInName(code), indexInBook());
}

// The members defined in this file.
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace quire
