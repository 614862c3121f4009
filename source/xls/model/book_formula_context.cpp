/*
 * Answers the book-level lookups that formula text needs by reading BookImplT's records through
 * contents(): sheet indexes and names, what an XTI entry of the EXTERNSHEET list points at, and
 * the text of defined and external names. Only externSheetIndex changes the book, because it asks
 * for a missing XTI entry to be created. Defined names are numbered from 1 so that 0 can mean "not
 * found". Sheet and name comparisons ignore ASCII case.
 */
#include "book_formula_context.h"

#include "book_impl.h"
#include "record_text.h"
#include "common/ascii_case.h"
#include "xls/little_endian.h"

namespace quire {
namespace {

// A built-in name is stored as a single character code; builtInNameText turns that code into its
// text when it knows it, otherwise the stored text is returned as it is.
std::wstring nameTextOf(const DefinedName& name) {
    if (name.builtIn() && name.text.size() == 1) {
        if (const wchar_t* text = builtInNameText(name.text[0])) return text;
    }
    return name.text;
}

// Sheet names of an external SupBook: ctab u16, the book name, then ctab sheet names.
bool externalBookNames(const KeptRecord& supBook, std::wstring& book, std::vector<std::wstring>& sheets) {
    const auto& d = supBook.data;
    // Data shorter than four bytes is refused before the count is read.
    if (d.size() < 4) return false;
    size_t count = xls::loadU16(d.data());
    size_t pos = 2;
    // readUnicodeString throws on data that runs short, and any exception makes the whole block
    // count as unreadable. `book` and `sheets` may already be partly filled when false comes back.
    try {
        book = readUnicodeString(d.data(), d.size(), pos, false, "SupBookBlock: file is corrupt");
        for (size_t i = 0; i < count; ++i)
            sheets.push_back(readUnicodeString(d.data(), d.size(), pos, false, "SupBookBlock: file is corrupt"));
    } catch (...) {
        return false;
    }
    return true;
}

}  // namespace

wchar_t BookFormulaContext::listSeparator() const { return book_.listSeparator(); }

// Linear search over the bound sheets that returns the first case-insensitive match, or -1.
int BookFormulaContext::sheetIndex(const std::wstring& name) const {
    const auto& sheets = book_.contents().boundSheets;
    for (size_t i = 0; i < sheets.size(); ++i)
        if (sameIgnoringAsciiCase(sheets[i].stName, name)) return static_cast<int>(i);
    return -1;
}

bool BookFormulaContext::sheetName(int index, std::wstring& name) const {
    const auto& sheets = book_.contents().boundSheets;
    if (index < 0 || index >= static_cast<int>(sheets.size())) return false;
    name = sheets[index].stName;
    return true;
}

// Passes create = true, so a missing entry (and the self-reference SupBook) is added to the book
// rather than -1 returned.
int BookFormulaContext::externSheetIndex(int firstSheet, int lastSheet) {
    return book_.externSheetIndex(firstSheet, lastSheet, true);
}

// Returns false only for an xti past the end of the list; every other case sets a kind and returns
// true. An out-of-range SupBook, or self-reference sheet indexes that name no sheet, give Deleted.
bool BookFormulaContext::externSheet(unsigned xti, xls::ExternSheetTarget& target) const {
    const auto& entries = book_.contents().externSheets;
    if (xti >= entries.size()) return false;
    const XtiEntry& e = entries[xti];
    const auto& books = book_.contents().supBooks;
    if (e.iSupBook >= books.size()) {
        target.kind = xls::ExternSheetTarget::Deleted;
        return true;
    }
    const SupBookBlock& block = books[e.iSupBook];
    if (block.selfReference()) {
        // The code reads the self-reference's itabFirst 0xFFFE as a reference to the workbook
        // rather than to sheets.
        if (e.itabFirst == 0xFFFE) {
            target.kind = xls::ExternSheetTarget::Workbook;
            return true;
        }
        if (!sheetName(e.itabFirst, target.firstSheet) || !sheetName(e.itabLast, target.lastSheet)) {
            target.kind = xls::ExternSheetTarget::Deleted;
            return true;
        }
        target.kind = xls::ExternSheetTarget::Sheets;
        return true;
    }
    std::vector<std::wstring> sheets;
    // The block's first record is parsed as the SupBook record itself; add-ins and blocks that
    // can't be read both give a Workbook target.
    if (block.addIn() || !externalBookNames(block.records[0], target.book, sheets)) {
        target.kind = xls::ExternSheetTarget::Workbook;
        return true;
    }
    target.kind = xls::ExternSheetTarget::External;
    if (e.itabFirst < sheets.size()) target.firstSheet = sheets[e.itabFirst];
    // With external sheets {A, B, C}: itabFirst 1 and itabLast 2 give B..C; itabLast 9 falls back
    // to B..B; itabFirst 3 turns the kind into Workbook.
    target.lastSheet = e.itabLast < sheets.size() ? sheets[e.itabLast] : target.firstSheet;
    if (e.itabFirst >= sheets.size()) target.kind = xls::ExternSheetTarget::Workbook;
    return true;
}

unsigned BookFormulaContext::nameIndex(const std::wstring& name, int scope) const {
    const auto& names = book_.contents().names;
    // A negative scope maps to itab 0 (workbook scope) and sheet index n maps to itab n + 1. The
    // result is the position plus 1, so 0 means no match.
    uint16_t itab = static_cast<uint16_t>(scope < 0 ? 0 : scope + 1);
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].itab == itab && sameIgnoringAsciiCase(nameTextOf(names[i]), name))
            return static_cast<unsigned>(i + 1);
    }
    return 0;
}

bool BookFormulaContext::nameText(unsigned index, std::wstring& name, int& scope) const {
    const auto& names = book_.contents().names;
    if (index == 0 || index > names.size()) return false;
    const DefinedName& defined = names[index - 1];
    name = nameTextOf(defined);
    // The inverse of the mapping in nameIndex: itab 0 gives WorkbookScope and any other itab gives
    // itab - 1.
    scope = defined.itab == 0 ? xls::WorkbookScope : defined.itab - 1;
    return true;
}

// nameIndex counts from 1 over the block's ExternName records only, in their order, skipping
// records of other ids. The self-reference block gives no external names here.
bool BookFormulaContext::externNameText(unsigned xti, unsigned nameIndex, std::wstring& name) const {
    const auto& entries = book_.contents().externSheets;
    if (xti >= entries.size() || nameIndex == 0) return false;
    const auto& books = book_.contents().supBooks;
    if (entries[xti].iSupBook >= books.size()) return false;
    const SupBookBlock& block = books[entries[xti].iSupBook];
    if (block.selfReference()) return false;
    unsigned seen = 0;
    for (const auto& record : block.records) {
        if (record.id != GlobalsRecord::ExternName || ++seen != nameIndex) continue;
        // grbit, then four bytes (an add-in's reserved word or a name's sheet index), then the name.
        size_t pos = 6;
        if (record.data.size() < pos) return false;
        try {
            name = readUnicodeString(record.data.data(), record.data.size(), pos, true, "ExternName: file is corrupt");
        } catch (...) {
            return false;
        }
        return true;
    }
    return false;
}

}  // namespace quire
