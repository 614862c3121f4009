#pragma once

// What the whole-book targets do with a book after loading it: read everything through the C
// interface, as a program that opened an unknown file would, then save it to memory.

#include <cstddef>
#include <cstdint>

#include "quire.h"

namespace quire::fuzz {

// Reads every cell of every sheet (type, value, formula, format, comment) and the sheet and
// book settings that loading fills in. Cells beyond cellBudget in all are left out, so that
// a file with two cells far apart does not make one input take minutes.
void readWholeBook(BookHandle book, size_t cellBudget);

// Loads data into a new book of the kind that 'create' makes, reads it whole and saves it to
// memory, whatever the load did, so that writing after a damaged load is exercised too. A book
// that loaded, with sheets, must save to a file that the same kind of book loads again.
void loadReadAndSave(BookHandle (*create)(void), const uint8_t* data, size_t size);

}  // namespace quire::fuzz
