// The formula printer over token arrays from damaged files. The input is laid out as a
// CellParsedFormula (cce, rgce, rgcb); tokens and extra data are copied to buffers of their
// exact size, so that a read past either one is caught.
#include <algorithm>
#include <exception>
#include <memory>

#include "fake_book.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "xls/formula/formula_printer.h"
#include "xls/formula/ptg_reader.h"

namespace quire::fuzz::formula_printer {

namespace {

using namespace quire::xls;

// Names, XTI entries of this book and an add-in name, for ptgName, ptgRef3d and ptgNameX.
test::FakeBook makeBook(wchar_t separator) {
    test::FakeBook book;
    book.separator = separator;
    book.addName(L"Rate");
    book.addName(L"Local", 0);
    book.externSheetIndex(1, 1);
    book.externSheetIndex(0, 2);
    book.externSheetIndex(3, 9);  // sheets beyond the book: printed as #REF!
    book.externNames = {L"ADDIN"};
    book.externNameXti = 1;
    return book;
}

std::unique_ptr<uint8_t[]> exactCopy(const uint8_t* data, size_t size) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size]);
    std::copy(data, data + size, copy.get());
    return copy;
}

}  // namespace

void fuzzOne(const uint8_t* data, size_t size) {
    InputCursor input(data, size);
    const uint8_t options = input.byte();
    const size_t cce = std::min<size_t>(input.u16(), input.restSize());
    const size_t cb = input.restSize() - cce;
    const std::unique_ptr<uint8_t[]> rgce = exactCopy(input.rest(), cce);
    const std::unique_ptr<uint8_t[]> rgcb = exactCopy(input.rest() + cce, cb);

    const test::FakeBook book = makeBook(options & 1 ? L';' : L',');
    FormulaOrigin origin;
    origin.sheet = options & 2 ? 0 : -1;
    if (options & 4) {  // a shared formula or validation, whose relative tokens need a cell
        origin.row = 3;
        origin.col = 3;
    }
    try {
        toInfix(rgce.get(), cce, rgcb.get(), cb, book, origin);
    } catch (const std::exception&) {
        // Refused with a message, as a load sees it.
    }
    isVolatile(rgce.get(), cce);
    uint16_t row = 0, col = 0;
    sharedFormulaAnchor(rgce.get(), cce, row, col);
    for (size_t at = 0; at < cce;) {
        const size_t step = ptgSize(rgce.get() + at, cce - at);
        fuzzCheck(step <= cce - at, "a token's size stays inside the tokens");
        if (step == 0) break;
        at += step;
    }
}

}  // namespace quire::fuzz::formula_printer
