// The formula compiler: any text to tokens. Tokens that compile must print, and the printed
// text must compile to tokens that print the same text again.
#include <cstdio>
#include <exception>
#include <string>

#include "fake_book.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "xls/formula/formula_compiler.h"
#include "xls/formula/formula_printer.h"
#include "xls/formula/ptg_reader.h"

namespace quire::fuzz::formula_compiler {

namespace {

using namespace quire::xls;

// A book with sheets, names of both scopes and a name of another workbook.
test::FakeBook makeBook(wchar_t separator) {
    test::FakeBook book;
    book.separator = separator;
    book.addName(L"Rate");
    book.addName(L"Local", 0);
    book.addName(L"Other", 1);
    return book;
}

void report(const char* what, const std::wstring& text, const std::exception* e) {
    std::fprintf(stderr, "%s: \"%s\"%s%s\n", what, printable(text).c_str(), e ? ": " : "", e ? e->what() : "");
}

void compileAndPrint(const std::wstring& text, wchar_t separator) {
    test::FakeBook book = makeBook(separator);
    ParsedFormula formula;
    try {
        formula = MakeFormula(text, book, 0);
    } catch (const std::exception&) {
        return;  // refused with a message, as a caller sees it
    }
    const uint8_t* rgce = formula.rgce.data();
    isVolatile(rgce, formula.rgce.size());
    for (size_t at = 0; at < formula.rgce.size();) {
        const size_t step = ptgSize(rgce + at, formula.rgce.size() - at);
        if (step == 0) break;
        at += step;
    }
    uint8_t errorCode = 0;
    isSingleError(formula, errorCode);

    FormulaOrigin origin;
    origin.sheet = 0;
    std::wstring printed;
    try {
        printed = toInfix(formula, book, origin);
    } catch (const std::exception& e) {
        report("compiled formula does not print", text, &e);
        fuzzCheck(false, "a compiled formula prints");
    }
    ParsedFormula again;
    try {
        again = MakeFormula(printed, book, 0);
    } catch (const std::exception& e) {
        report("printed formula does not compile", printed, &e);
        fuzzCheck(false, "a printed formula compiles");
    }
    // Not the same tokens: "0." is a ptgNum that prints as "0", which compiles to a ptgInt.
    // The same text, though.
    std::wstring reprinted;
    try {
        reprinted = toInfix(again, book, origin);
    } catch (const std::exception& e) {
        report("recompiled formula does not print", printed, &e);
        fuzzCheck(false, "a recompiled formula prints");
    }
    if (reprinted != printed) report("printed formula prints otherwise when compiled again", printed, nullptr);
    fuzzCheck(reprinted == printed, "a printed formula compiles to tokens that print the same text");
}

}  // namespace

void fuzzOne(const uint8_t* data, size_t size) {
    const std::wstring text = wideFromBytes(data, size);
    compileAndPrint(text, L',');
    if (text.find(L';') != std::wstring::npos) compileAndPrint(text, L';');
}

}  // namespace quire::fuzz::formula_compiler
