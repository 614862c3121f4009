// A whole binary workbook from memory through the C interface: load, read every cell, save.
#include "book_walk.h"
#include "fuzz_targets.h"

namespace quire::fuzz::xls_book {

void fuzzOne(const uint8_t* data, size_t size) { loadReadAndSave(qrCreateBookCW, data, size); }

}  // namespace quire::fuzz::xls_book
