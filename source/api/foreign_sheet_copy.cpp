#include "foreign_sheet_copy.h"

#include <atomic>
#include <new>

namespace quire {

namespace {

std::atomic<ForeignSheetCopy> installedCopy{nullptr};

// Only binary books have a BIFF version.
bool isBinary(IBook& book) { return book.biffVersion() != 0; }

// The copy when `initSheet` is of the other kind; `atEnd` places it after the last sheet.
ISheet* copyForeignSheet(IBook& book, int index, bool atEnd, const wchar_t* name, ISheet* initSheet,
                         bool& handled) noexcept {
    handled = false;
    const ForeignSheetCopy copy = installedCopy.load();
    if (!initSheet || !copy) return nullptr;
    IBook* sourceBook = initSheet->ownerBook();
    if (!sourceBook || isBinary(*sourceBook) == isBinary(book)) return nullptr;
    handled = true;
    ISheet* sheet = atEnd ? book.addSheet(name, nullptr) : book.insertSheet(index, name, nullptr);
    if (!sheet) return nullptr;  // the book's message says why
    try {
        const std::string warnings = copy(*initSheet, book, *sheet);
        book.setMessage(warnings.empty() ? "ok" : warnings.c_str());
    } catch (const std::bad_alloc&) {
        book.setMessage("bad allocation");
    }
    return sheet;
}

}  // namespace

void installForeignSheetCopy(ForeignSheetCopy copy) noexcept { installedCopy.store(copy); }

ISheet* insertForeignSheet(IBook& book, int index, const wchar_t* name, ISheet* initSheet, bool& handled) noexcept {
    return copyForeignSheet(book, index, false, name, initSheet, handled);
}

ISheet* addForeignSheet(IBook& book, const wchar_t* name, ISheet* initSheet, bool& handled) noexcept {
    return copyForeignSheet(book, 0, true, name, initSheet, handled);
}

}  // namespace quire
