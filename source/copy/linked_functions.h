#pragma once
// The copy table filled with the library linked into the program. Only programs that link the
// library's components include this header; the copy component itself never calls the library
// by name.
#include "api/handles.h"
#include "copy/copy_functions.h"

namespace quire::copy {

inline std::vector<std::pair<int, int>> linkedCommentCells(SheetHandle sheet) {
    return sheet ? flat::asSheet(sheet)->commentCells() : std::vector<std::pair<int, int>>();
}

inline Functions linkedFunctions() {
    Functions functions;
#define QR_COPY_ENTRY(name, need) functions.name = &::name;
#include "copy/copy_entry_points.def"
#undef QR_COPY_ENTRY
    functions.commentCells = &linkedCommentCells;
    return functions;
}

}  // namespace quire::copy
