#pragma once
// The copy table filled with the library linked into the program. Only programs that link the
// library include this header; the copy component itself never calls the library by name.
#include "copy/copy_functions.h"

namespace quire::copy {

inline Functions linkedFunctions() {
    Functions functions;
#define QR_COPY_ENTRY(name, need) functions.name = &::name;
#include "copy/copy_entry_points.def"
#undef QR_COPY_ENTRY
    return functions;
}

}  // namespace quire::copy
