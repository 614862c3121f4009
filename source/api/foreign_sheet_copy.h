#pragma once
// Adding a sheet made from a sheet of the other kind of book. Neither engine knows the other, so
// that copy is done through the flat entry points by the copy utilities, which the component that
// makes books installs.
#include <string>

#include "IBookT.h"

namespace quire {

// Fills `dest`, a new empty sheet of `destBook`, from `source`, a sheet of a book of the other
// kind. Returns what could not be carried: "" or "warning: " texts joined with "; ".
using ForeignSheetCopy = std::string (*)(ISheet& source, IBook& destBook, ISheet& dest);

void installForeignSheetCopy(ForeignSheetCopy copy) noexcept;

// insertSheet for an initial sheet of the other kind of book: inserts an empty sheet and copies
// into it, leaving the book's message "ok", the copy's warnings or the failure. `handled` is
// false (and nothing is done) when `initSheet` is null, of the same kind, or no copy is installed.
ISheet* insertForeignSheet(IBook& book, int index, const wchar_t* name, ISheet* initSheet, bool& handled) noexcept;
// The same for addSheet: the new sheet goes after the last one.
ISheet* addForeignSheet(IBook& book, const wchar_t* name, ISheet* initSheet, bool& handled) noexcept;

}  // namespace quire
