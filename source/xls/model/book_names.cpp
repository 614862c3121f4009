// The book's defined names and the ExternSheet table they refer through.
#include "book_impl.h"

namespace quire {
namespace {

// Written into both sheet fields of an ExternSheet entry whose sheets have all been deleted. Such
// an entry is then skipped by later remaps.
constexpr uint16_t kDeletedSheet = 0xFFFF;

}  // namespace

// Finds the first SupBook whose first record carries the 0x0401 marker, then looks for an entry
// with that SupBook and exactly this first and last sheet. If there is none and create is set, it
// adds the self-reference SupBook when it is missing and appends a new entry. The result is the
// entry's index, or -1. The table is capped at 0xFFFF entries, so every index it hands out stays
// below 0xFFFF.
int BookImplT::externSheetIndex(int firstSheet, int lastSheet, bool create) {
    auto& supBooks = contents_.supBooks;
    auto& entries = contents_.externSheets;
    int self = -1;
    for (size_t i = 0; i < supBooks.size(); ++i) {
        if (supBooks[i].selfReference()) {
            self = static_cast<int>(i);
            break;
        }
    }
    if (self >= 0) {
        for (size_t i = 0; i < entries.size(); ++i) {
            const XtiEntry& e = entries[i];
            if (e.iSupBook == self && e.itabFirst == firstSheet && e.itabLast == lastSheet) return static_cast<int>(i);
        }
    }
    // Without create, both a missing self-reference and a missing entry give -1, and nothing is
    // changed.
    if (!create) return -1;
    if (self < 0) {
        // The self-reference: ctab (the sheet count, set again on save) and the 0x0401 marker.
        SupBookBlock block;
        KeptRecord record;
        record.id = GlobalsRecord::SupBook;
        record.data = {0, 0, 0x01, 0x04};
        block.records.push_back(record);
        supBooks.push_back(block);
        self = static_cast<int>(supBooks.size() - 1);
    }
    if (entries.size() >= 0xFFFF) return -1;
    XtiEntry entry;
    entry.iSupBook = static_cast<uint16_t>(self);
    entry.itabFirst = static_cast<uint16_t>(firstSheet);
    entry.itabLast = static_cast<uint16_t>(lastSheet);
    entries.push_back(entry);
    return static_cast<int>(entries.size() - 1);
}

// Gives a sheet index only for an entry that points at the self-reference, spans exactly one
// sheet, and names a sheet that exists. With 5 sheets, {self, 2, 2} gives 2, while {self, 1, 3}
// gives -1. A deleted entry fails too, because 0xFFFF is past any sheet count.
int BookImplT::sheetOfExternSheet(unsigned xti) const {
    const auto& supBooks = contents_.supBooks;
    const auto& entries = contents_.externSheets;
    if (xti >= entries.size()) return -1;
    const XtiEntry& e = entries[xti];
    if (e.iSupBook >= supBooks.size() || !supBooks[e.iSupBook].selfReference()) return -1;
    if (e.itabFirst != e.itabLast || e.itabFirst >= contents_.sheets.size()) return -1;
    return e.itabFirst;
}

// oldToNew[i] is the new index of old sheet i, or a negative value when that sheet was deleted. A
// name's itab is one more than its sheet. With oldToNew = {0, -1, 1}, a name with itab 3 (old
// sheet 2) becomes itab 2, and a name with itab 2 is dropped.
void BookImplT::remapSheetReferences(const std::vector<int>& oldToNew) {
    const auto& supBooks = contents_.supBooks;
    auto& entries = contents_.externSheets;
    auto& names = contents_.names;
    auto map = [&](uint16_t index) -> int {
        if (index >= oldToNew.size()) return index;  // workbook-level markers and strays stay
        return oldToNew[index];
    };
    // Names local to a deleted sheet go with it; the others follow their sheet.
    std::vector<DefinedName> kept;
    for (auto& name : names) {
        if (name.itab == 0) {
            kept.push_back(std::move(name));
            continue;
        }
        int moved = map(static_cast<uint16_t>(name.itab - 1));
        if (moved < 0) continue;
        name.itab = static_cast<uint16_t>(moved + 1);
        kept.push_back(std::move(name));
    }
    names = std::move(kept);
    for (auto& e : entries) {
        if (e.iSupBook >= supBooks.size() || !supBooks[e.iSupBook].selfReference()) continue;
        // Entries already marked deleted, and any first sheet of 0xFFFE or above, are left alone.
        if (e.itabFirst == kDeletedSheet || e.itabFirst >= 0xFFFE) continue;
        int first = map(e.itabFirst), last = map(e.itabLast);
        if (first < 0 && last < 0) {
            e.itabFirst = e.itabLast = kDeletedSheet;  // references to it now print as #REF!
            continue;
        }
        // When one end was deleted, the range shrinks to the end that survived. With oldToNew =
        // {0, -1, 1}, entry {1, 2} gets first = -1 and last = 1, so it becomes {1, 1}.
        if (first < 0) first = last;
        if (last < 0) last = first;
        // A reorder can reverse the ends. With oldToNew = {1, 0}, entry {0, 1} maps to first 1 and
        // last 0, and the swap restores {0, 1}.
        if (first > last) std::swap(first, last);
        e.itabFirst = static_cast<uint16_t>(first);
        e.itabLast = static_cast<uint16_t>(last);
    }
}

}  // namespace quire
