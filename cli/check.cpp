// quire check: load, read every cell, save to memory.
#include <cstdio>

#include "cell_text.h"
#include "commands.h"
#include "progress.h"
#include "workbook.h"

namespace quire::cli {

namespace {

// Loads, reads every cell and saves to memory; "" when all of that works, else what failed.
std::string checkFile(const std::string& path, const Options& options) {
    // A fresh Workbook per call, so each file is checked on its own.
    Workbook book;
    if (!book.load(path)) return book.error();
    BookHandle handle = book.handle();
    const int count = qrBookSheetCountW(handle);
    Progress progress("checking " + path, options.quiet);
    for (int i = 0; i < count; ++i) {
        // Chart and other non-worksheet sheets have no cells and are skipped.
        if (qrBookSheetTypeW(handle, i) != SheetTypeSheet) continue;
        SheetHandle sheet = qrBookGetSheetW(handle, i);
        // A worksheet that cannot be opened stops the check of this file.
        if (!sheet) return "sheet " + std::to_string(i + 1) + ": " + book.message();
        const int rowFirst = qrSheetFirstRowW(sheet), rowLast = qrSheetLastRowW(sheet);
        const int colFirst = qrSheetFirstColW(sheet), colLast = qrSheetLastColW(sheet);
        // Bounds are half-open: the last row and column are one past the used ones.
        for (int row = rowFirst; row < rowLast; ++row) {
            for (int col = colFirst; col < colLast; ++col) {
                // The results are dropped; reading each cell is the test, and formula cells are
                // read a second time for their formula text.
                readCell(handle, sheet, row, col, false);
                if (qrSheetIsFormulaW(sheet, row, col)) readCell(handle, sheet, row, col, true);
            }
            // Progress counts sheet i as i full sheets of this sheet's row count: on sheet 2 of 4
            // with 100 rows, row 50 reports 150 of 400.
            progress.update(static_cast<long long>(i) * (rowLast - rowFirst) + (row - rowFirst),
                            static_cast<long long>(count) * (rowLast - rowFirst));
        }
    }
    const char* data = nullptr;
    unsigned size = 0;
    // Saving into memory runs the writer without touching the disk.
    if (!qrBookSaveRawW(handle, &data, &size)) return "saving: " + book.message();
    return "";
}

}  // namespace

// Every argument is checked for options before any file is loaded.
int runCheck(const Arguments& args, const Options& options) {
    if (args.empty()) return fail("check", "expects FILE... (see quire check --help)", kExitUsage);
    for (const std::string& arg : args)
        if (arg.empty() || arg[0] == '-') return fail("check", "unknown option " + arg, kExitUsage);
    int status = 0;
    for (const std::string& path : args) {
        const std::string problem = checkFile(path, options);
        if (!problem.empty()) {
            // A failed file sets the status to 1 but the remaining files are still checked.
            status = fail("check", path + ": " + problem, kExitFileError);
        } else if (!options.quiet) {
            std::printf("%s: ok\n", path.c_str());
        }
    }
    return status;
}

}  // namespace quire::cli
