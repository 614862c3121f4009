#pragma once

// The fuzz targets: each body takes one input of any bytes, runs it through one reader the way
// the library's callers do, and returns normally unless it found a defect (a sanitizer report,
// an abort from fuzzCheck, a crash, a hang or runaway memory). Failures that the library
// reports as errors are caught as its callers see them.

#include <cstddef>
#include <cstdint>

#define QUIRE_FUZZ_DECLARE(name)                    \
    namespace quire::fuzz::name {                   \
    void fuzzOne(const uint8_t* data, size_t size); \
    }

QUIRE_FUZZ_DECLARE(compound_file)     // OLE2 compound file reader
QUIRE_FUZZ_DECLARE(record_reader)     // BIFF8 records, strings and shared strings of one stream
QUIRE_FUZZ_DECLARE(xls_book)          // a whole .xls through the C interface, then saved
QUIRE_FUZZ_DECLARE(drawing)           // drawing group, sheet drawing and notes, written and read again
QUIRE_FUZZ_DECLARE(zip)               // ZIP archive reader, every entry extracted
QUIRE_FUZZ_DECLARE(xml)               // XML scanner and element reader to the end
QUIRE_FUZZ_DECLARE(xlsx_book)         // a whole .xlsx through the C interface, then saved
QUIRE_FUZZ_DECLARE(formula_compiler)  // formula text to tokens, printed back
QUIRE_FUZZ_DECLARE(formula_printer)   // token arrays to formula text
QUIRE_FUZZ_DECLARE(number_format)     // number format texts and isDate
QUIRE_FUZZ_DECLARE(cell_address)      // A1 references

#undef QUIRE_FUZZ_DECLARE
