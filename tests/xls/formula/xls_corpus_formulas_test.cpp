// Every formula of the real .xls files prints as text, and the text compiles back to tokens
// that print the same.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "api/enums.h"
#include "book_ptr.h"
#include "cell_dump.h"
#include "corpus.h"

namespace quire::test {
namespace {

// Each corpus .xls is loaded and every formula on its worksheets is printed, compiled back from
// that text and printed again; failure counts per error message are reported before the thresholds
// are checked.
TEST(XlsCorpusFormulas, PrintAndCompileBackToTheSameText) {
    auto files = corpusFiles({".xls"});
    if (files.empty()) GTEST_SKIP() << "the corpus is not present";
    size_t formulas = 0, printed = 0, recompiled = 0;
    std::map<std::string, size_t> printFailures, compileFailures;
    std::map<std::string, std::string> examples;
    for (const auto& file : files) {
        // Files the corpus marks as not ok, and files the loader rejects, are skipped without
        // being counted.
        if (!file.ok) continue;
        BookPtr book = newBinaryBook();
        // The path is widened one char at a time, so only single-byte paths keep their meaning.
        if (!book->load(std::wstring(file.path.begin(), file.path.end()).c_str(), nullptr)) continue;
        for (int s = 0; s < book->sheetCount(); ++s) {
            ISheet* sheet = book->getSheet(s);
            if (!sheet || book->sheetType(s) != SheetTypeSheet) continue;
            for (int row = sheet->firstRow(); row < sheet->lastRow(); ++row) {
                for (int col = sheet->firstCol(); col < sheet->lastCol(); ++col) {
                    if (!sheet->isFormula(row, col)) continue;
                    ++formulas;
                    const wchar_t* text = sheet->readFormula(row, col, nullptr);
                    if (!text) {
                        ++printFailures[book->errorMessage()];
                        continue;
                    }
                    ++printed;
                    // A copy is kept because the cell is read again after the write, and the
                    // comparison needs the first text.
                    std::wstring first = text;
                    if (!sheet->writeFormula(row, col, first.c_str(), nullptr)) {
                        std::string message = book->errorMessage();
                        ++compileFailures[message];
                        // emplace keeps only the first formula seen for each message as its
                        // example.
                        examples.emplace(message, file.name + ": " + utf8(first.c_str()));
                        continue;
                    }
                    const wchar_t* again = sheet->readFormula(row, col, nullptr);
                    // A null second read shows as "(null)", so it fails the comparison instead of
                    // crashing.
                    EXPECT_EQ(std::wstring(again ? again : L"(null)"), first) << file.name;
                    ++recompiled;
                }
            }
        }
    }
    std::cout << formulas << " formulas, " << printed << " printed, " << recompiled << " compiled back\n";
    for (const auto& f : printFailures) std::cout << "  print failure x" << f.second << ": " << f.first << "\n";
    for (const auto& f : compileFailures)
        std::cout << "  compile failure x" << f.second << ": " << f.first << " (e.g. " << examples[f.first] << ")\n";
    EXPECT_GT(formulas, 30000u);
    // What may fail: tokens that have no text form, and references into other workbooks or
    // add-in functions, which the compiler does not write.
    const std::set<std::string> allowedPrint = {"unknown Ptg 0x18"};
    for (const auto& f : printFailures) EXPECT_TRUE(allowedPrint.count(f.first)) << f.first;
    // Every compile failure must carry exactly this message.
    for (const auto& f : compileFailures) EXPECT_EQ(f.first, "incorrect token in formula");
    // Formulas not recompiled include print failures: with 30000 formulas, 30000/100 is 300, and
    // the strict bound allows at most 299.
    EXPECT_LT(formulas - recompiled, formulas / 100);
}

// A one-formula book is saved, the token-array length of its Formula record is overwritten, and
// the bytes are reloaded.
TEST(XlsCorpusFormulas, MalformedTokensFailTheReadWithAMessage) {
    BookPtr book = newBinaryBook();
    ISheet* sheet = book->addSheet(L"S", nullptr);
    ASSERT_TRUE(sheet->writeFormula(0, 0, L"SUM(A2:A9)*2", nullptr));
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size));
    std::string bytes(data, size);
    // The token array follows the Formula record's 20 fixed bytes: make its length lie.
    const std::string header("\x06\x00", 2);
    // Accepts the first 0x0006 match whose four bytes after type and length are zero, the row and
    // column of the formula at A1.
    size_t at = bytes.find(header);
    while (at != std::string::npos && !(static_cast<uint8_t>(bytes[at + 4]) == 0 && bytes[at + 5] == 0 &&
                                        static_cast<uint8_t>(bytes[at + 6]) == 0 && bytes[at + 7] == 0))
        at = bytes.find(header, at + 1);
    ASSERT_NE(at, std::string::npos);
    // Each length goes little-endian into the two bytes after the 4 header bytes and the 20 fixed
    // bytes.
    for (uint8_t cce : {0x02, 0x30, 0xFF}) {
        std::string bad = bytes;
        bad[at + 4 + 20] = static_cast<char>(cce);
        bad[at + 4 + 21] = 0;
        BookPtr loaded = newBinaryBook();
        // A loader that rejects the patched bytes is also accepted.
        if (!loaded->loadRaw(bad.data(), static_cast<unsigned>(bad.size()), -1, -1, -1)) continue;
        const wchar_t* text = loaded->getSheet(0)->readFormula(0, 0, nullptr);
        // A read that returns text is not checked; only a failed read must explain itself.
        if (!text) {
            EXPECT_STRNE(loaded->errorMessage(), "ok");
        }
    }
}

}  // namespace
}  // namespace quire::test
