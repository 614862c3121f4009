// quire check: load, read every cell, save to memory.
#include <cstdio>

#include "cell_text.h"
#include "commands.h"
#include "progress.h"
#include "workbook.h"

namespace quire::cli {

int runCheck(const Arguments& args, const Options& options) {
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-')
        return fail("check", "expects one FILE (see quire check --help)", kExitUsage);
    const std::string& path = args[0];
    Workbook book;
    if (!book.load(path)) return fail("check", path + ": " + book.error(), kExitFileError);
    BookHandle handle = book.handle();
    const int count = qrBookSheetCountW(handle);
    Progress progress("checking", options.quiet);
    for (int i = 0; i < count; ++i) {
        if (qrBookSheetTypeW(handle, i) != SheetTypeSheet) continue;
        SheetHandle sheet = qrBookGetSheetW(handle, i);
        if (!sheet) return fail("check", path + ": sheet " + std::to_string(i + 1) + ": " + book.message(), 1);
        const int rowFirst = qrSheetFirstRowW(sheet), rowLast = qrSheetLastRowW(sheet);
        const int colFirst = qrSheetFirstColW(sheet), colLast = qrSheetLastColW(sheet);
        for (int row = rowFirst; row < rowLast; ++row) {
            for (int col = colFirst; col < colLast; ++col) {
                readCell(handle, sheet, row, col, false);
                if (qrSheetIsFormulaW(sheet, row, col)) readCell(handle, sheet, row, col, true);
            }
            progress.update(static_cast<long long>(i) * (rowLast - rowFirst) + (row - rowFirst),
                            static_cast<long long>(count) * (rowLast - rowFirst));
        }
    }
    const char* data = nullptr;
    unsigned size = 0;
    if (!qrBookSaveRawW(handle, &data, &size))
        return fail("check", path + ": saving: " + book.message(), kExitFileError);
    if (!options.quiet) std::printf("%s: ok\n", path.c_str());
    return 0;
}

}  // namespace quire::cli
