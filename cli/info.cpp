// quire info: what a workbook is and holds.
#include <cstdio>

#include "commands.h"
#include "package.h"
#include "text.h"
#include "workbook.h"

namespace quire::cli {

namespace {

// Binary books are told apart by BIFF version: 0x500 is shown as BIFF5 and any other value as
// BIFF8.
std::string kindText(const Workbook& book, const std::string& path) {
    BookHandle handle = book.handle();
    if (book.kind() == FileKind::Binary) {
        const int biff = qrBookBiffVersionW(handle);
        std::string text = biff == 0x500 ? "binary workbook (BIFF5)" : "binary workbook (BIFF8)";
        if (qrBookIsTemplateW(handle)) text += ", template";
        return text;
    }
    // The library reads both namespace flavours and macro parts alike; the package's parts tell them apart.
    const PackageTraits traits = packageTraits(path);
    std::string text = qrBookIsTemplateW(handle) ? "Open XML template" : "Open XML workbook";
    text += traits.strict ? " (Strict)" : " (transitional)";
    // Macro-enabled is checked first, so such a package is not also described as having a macro
    // project.
    if (traits.macroEnabled) text += ", macro-enabled";
    else if (traits.hasMacros) text += ", with a macro project";
    return text;
}

const char* sheetTypeText(int type) {
    switch (type) {
        case SheetTypeSheet: return "worksheet";
        case SheetTypeChart: return "chart";
        default: return "other";
    }
}

const char* visibilityText(int state) {
    switch (state) {
        case SheetStateHidden: return "hidden";
        case SheetStateVeryHidden: return "very hidden";
        default: return "visible";
    }
}

// First and last used cell as an address pair; with rows 0 to 10 and columns 0 to 4 it converts
// rows 0 and 9 and columns 0 and 3.
std::string usedRangeText(SheetHandle sheet) {
    const int firstRow = qrSheetFirstRowW(sheet), lastRow = qrSheetLastRowW(sheet);
    const int firstCol = qrSheetFirstColW(sheet), lastCol = qrSheetLastColW(sheet);
    // No used row or no used column gives "empty".
    if (lastRow <= firstRow || lastCol <= firstCol) return "empty";
    // The last row and column are one past the used ones.
    std::string text = toUtf8(qrSheetRowColToAddrW(sheet, firstRow, firstCol, 1, 1));
    return text + ":" + toUtf8(qrSheetRowColToAddrW(sheet, lastRow - 1, lastCol - 1, 1, 1));
}

}  // namespace

// Takes exactly one FILE argument; anything that looks like an option is a usage error.
int runInfo(const Arguments& args, const Options&) {
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-')
        return fail("info", "expects one FILE (see quire info --help)", kExitUsage);
    const std::string& path = args[0];
    Workbook book;
    if (!book.load(path)) return fail("info", path + ": " + book.error(), kExitFileError);
    BookHandle handle = book.handle();

    const int count = qrBookSheetCountW(handle);
    std::printf("file      %s\nkind      %s\nsheets    %d\n", path.c_str(), kindText(book, path).c_str(), count);
    // -1 means not yet read; printed as 0 when the book has no worksheet.
    int names = -1, merged = 0;
    for (int i = 0; i < count; ++i) {
        SheetHandle sheet = qrBookGetSheetW(handle, i);
        const int type = qrBookSheetTypeW(handle, i);
        // A sheet that cannot be opened is still listed, with "?" for its name.
        if (!sheet) {
            std::printf("  %-3d %-24s %-9s\n", i + 1, "?", sheetTypeText(type));
            continue;
        }
        // Only worksheets get a used range; other sheets print an empty column.
        const std::string range = type == SheetTypeSheet ? usedRangeText(sheet) : "";
        std::printf("  %-3d %-24s %-9s %-11s %s\n", i + 1, toUtf8(qrSheetNameW(sheet)).c_str(), sheetTypeText(type),
                    visibilityText(qrSheetHiddenW(sheet)), range.c_str());
        if (type != SheetTypeSheet) continue;
        // Merged ranges are summed over all worksheets.
        merged += qrSheetMergeSizeW(sheet);
        // Every sheet lists the names of the whole book.
        if (names < 0) names = qrSheetNamedRangeSizeW(sheet);
    }
    // Formats, fonts and pictures are counted for the whole book.
    std::printf("formats   %d\nfonts     %d\npictures  %d\nnames     %d\nmerged    %d\n", qrBookFormatSizeW(handle),
                qrBookFontSizeW(handle), qrBookPictureSizeW(handle), names < 0 ? 0 : names, merged);
    return 0;
}

}  // namespace quire::cli
