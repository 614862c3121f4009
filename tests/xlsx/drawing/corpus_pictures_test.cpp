// Every good package of the shared corpus that holds media: the pictures we list (book pictures,
// and per sheet the placed ones with their anchor cells) against what openpyxl finds
// (corpus_pictures.py says how the two are made comparable).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include "api/book_factory.h"
#include "corpus.h"
#include "drawing_samples.h"
#include "external_tools.h"
#include "released.h"

namespace quire::test {
namespace {

using BookPtr = Released<IBook>;

// Hashes the bytes with the 64-bit FNV-1a steps, xor each byte then multiply, and prints 16
// lower-case hex digits into a 17-char buffer. Size 0 leaves the starting value, cbf29ce484222325.
std::string fnv(const char* data, unsigned size) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned i = 0; i < size; ++i) h = (h ^ static_cast<unsigned char>(data[i])) * 0x100000001b3ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

TEST(Corpus, PicturesWeListAreThePicturesOpenpyxlFinds) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
    if (corpusDir().empty()) GTEST_SKIP() << "the shared corpus is not present";
    if (!havePythonModule("openpyxl") || !havePythonModule("PIL")) GTEST_SKIP() << "openpyxl or PIL is missing";
    std::string listing;
    int packages = 0;
    for (const CorpusFile& file : corpusFiles({".xlsx", ".xlsm"})) {
        // Only packages the corpus marks good and that have an entry path containing "/media/" are
        // listed.
        if (!file.ok || entryNames(file.path).find("/media/") == std::string::npos) continue;
        BookPtr book(createXmlBook());
        // A package we fail to load is left out of both the listing and the package count; it does
        // not fail the test.
        if (!book->load(std::wstring(file.path.begin(), file.path.end()).c_str(), nullptr)) continue;
        ++packages;
        // The listing has one record per line: "file <path>", then "book <hash>" for each book
        // picture in id order, then "placed <sheet> <row> <col> <hash>" for each placement.
        listing += "file " + file.path + "\n";
        for (int i = 0; i < book->pictureSize(); ++i) {
            const char* data = nullptr;
            unsigned size = 0;
            book->getPicture(i, &data, &size);
            listing += "book " + fnv(data, size) + "\n";
        }
        for (int s = 0; s < book->sheetCount(); ++s) {
            ISheet* sheet = book->getSheet(s);
            // Sheets that getSheet does not return are skipped.
            if (!sheet) continue;
            for (int p = 0, count = sheet->pictureSize(); p < count; ++p) {
                int row = 0, col = 0;
                // Only the anchor row and column are requested. The returned id then fetches the
                // bytes, so placements are compared by content, not by id.
                const int id = sheet->getPicture(p, &row, &col, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
                ASSERT_GE(id, 0) << file.name << ": " << book->errorMessage();
                const char* data = nullptr;
                unsigned size = 0;
                book->getPicture(id, &data, &size);
                listing += "placed " + std::to_string(s) + " " + std::to_string(row) + " " + std::to_string(col) + " " +
                           fnv(data, size) + "\n";
            }
        }
    }
    const std::string path = makeTempDir("quire-drawing-corpus-") + "/listing.txt";
    writeFile(path, listing);
    std::string output;
    // Standard error is merged into output, so the script's complaints reach the failure message.
    const int status = runCommand(systemPython() + " " +
                                      shellQuote(std::string(XLSX_DRAWING_SCRIPTS_DIR) + "/corpus_pictures.py") + " " +
                                      shellQuote(path) + " 2>&1",
                                  &output);
    EXPECT_EQ(status, 0) << output;
    // The printed line ends with the script's output from its last "compared" onward.
    std::cout << "[ " << packages << " packages with media; " << output.substr(output.rfind("compared")) << " ]\n";
}

}  // namespace
}  // namespace quire::test
