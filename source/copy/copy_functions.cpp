/*
 * Finds the first entry point that a copy of a given kind needs and the table lacks.
 */
#include "copy/copy_functions.h"

namespace quire::copy {

namespace {
enum Need { Cells, Sheet, Book, Optional };

bool needed(Need need, CopyKind kind) {
    switch (need) {
        // Row copies need only Cells entries, sheet copies Cells and Sheet, and book copies all
        // but Optional.
        case Cells: return true;
        case Sheet: return kind != CopyKind::Row;
        case Book: return kind == CopyKind::Book;
        case Optional: return false;
    }
    return false;
}
}  // namespace

const char* firstMissingEntry(const Functions& functions, CopyKind kind) {
#define QR_COPY_ENTRY(name, need) \
    if (needed(need, kind) && functions.name == nullptr) return #name;
#include "copy/copy_entry_points.def"
#undef QR_COPY_ENTRY
    return nullptr;
}

}  // namespace quire::copy
