#pragma once
// The flat entry points the copy utilities reach the library through. The host plugin fills the
// table from its own function table (which may point into a module loaded at run time); programs
// that link the library fill it with linked_functions.h.
#include <quire.h>

#include <utility>
#include <vector>

namespace quire::copy {

struct Functions {
#define QR_COPY_ENTRY(name, need) decltype(&::name) name = nullptr;
#include "copy_entry_points.def"
#undef QR_COPY_ENTRY
    // Not an entry point: the cells of a sheet that hold comments, which only a program linking
    // the library's engines can ask for. Without it, comments are found by asking every cell of
    // the used range, and a comment on a cell outside it stays behind.
    std::vector<std::pair<int, int>> (*commentCells)(SheetHandle sheet) = nullptr;
};

// What a call copies, and so which entries it cannot do without.
enum class CopyKind { Row, Sheet, Book };

// The name of the first entry that a copy of `kind` needs and `functions` lacks, or null when
// every one is present. Entries of the steps that are skipped when missing are never named.
const char* firstMissingEntry(const Functions& functions, CopyKind kind);

}  // namespace quire::copy
