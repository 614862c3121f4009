// quire cat: the cells of one sheet as CSV, TSV or JSON lines.
#include <cstdio>
#include <cstdlib>

#include "cell_text.h"
#include "commands.h"
#include "progress.h"
#include "row_writer.h"
#include "text.h"
#include "workbook.h"

namespace quire::cli {

namespace {

// The options of one cat call: an empty sheet means the first sheet and an empty range means from
// A1 to the last used cell; parse accepts only "csv", "tsv" or "json" as the format.
struct CatRequest {
    std::string path;
    std::string sheet;
    std::string range;
    std::string format = "csv";
    bool formulas = false;
};

// The sheet by name first, then by number counting from 1; -1 when there is none.
int findSheet(BookHandle book, const std::string& wanted) {
    // Returns a 0-based sheet index; the caller turns -1 into a usage error.
    const int count = qrBookSheetCountW(book);
    // With no --sheet the first sheet is taken, or -1 for a book with no sheets at all.
    if (wanted.empty()) return count > 0 ? 0 : -1;
    // Names are tried before numbers, so a sheet named "2" wins over the second sheet.
    for (int i = 0; i < count; ++i)
        if (SheetHandle sheet = qrBookGetSheetW(book, i); sheet && toUtf8(qrSheetNameW(sheet)) == wanted) return i;
    // strtol leaves `end` on the first character it could not read, so "2x" is rejected; "" never
    // gets here.
    char* end = nullptr;
    const long number = std::strtol(wanted.c_str(), &end, 10);
    // Numbers count from 1: "1" gives index 0 and a number past the sheet count gives -1.
    if (*end == '\0' && number >= 1 && number <= count) return static_cast<int>(number - 1);
    return -1;
}

// "A1:D10" or a single cell; false when the text is no such range.
bool parseRange(SheetHandle sheet, const std::string& text, int& rowFirst, int& rowLast, int& colFirst,
                int& colLast) {
    // Without a colon, substr(0, npos) is the whole text and `last` repeats it, so "B3" becomes
    // the one-cell range B3:B3.
    const std::size_t colon = text.find(':');
    const std::string first = text.substr(0, colon);
    const std::string last = colon == std::string::npos ? first : text.substr(colon + 1);
    int rowRelative = 0, colRelative = 0;
    // Set to -1 beforehand so that the check below rejects any bound the address conversion does
    // not fill in.
    rowFirst = colFirst = rowLast = colLast = -1;
    qrSheetAddrToRowColW(sheet, fromUtf8(first).c_str(), &rowFirst, &colFirst, &rowRelative, &colRelative);
    qrSheetAddrToRowColW(sheet, fromUtf8(last).c_str(), &rowLast, &colLast, &rowRelative, &colRelative);
    // A reversed range such as "D10:A1" is rejected, not swapped.
    return rowFirst >= 0 && colFirst >= 0 && rowLast >= rowFirst && colLast >= colFirst;
}

// Returns 0 when the request is complete, else kExitUsage through fail(); options and FILE may
// come in any order.
int parse(const Arguments& args, CatRequest& request) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the option's value; false when the option is the last
        // argument, as in "cat f.xlsx --sheet".
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--sheet") ok = value(request.sheet);
        else if (arg == "--range") ok = value(request.range);
        else if (arg == "--format") ok = value(request.format);
        else if (arg == "--formulas") request.formulas = true;
        else if (!arg.empty() && arg[0] == '-') return fail("cat", "unknown option " + arg, kExitUsage);
        else if (request.path.empty()) request.path = arg;
        else return fail("cat", "expects one FILE", kExitUsage);
        if (!ok) return fail("cat", arg + " needs a value", kExitUsage);
    }
    if (request.path.empty()) return fail("cat", "expects a FILE (see quire cat --help)", kExitUsage);
    if (request.format != "csv" && request.format != "tsv" && request.format != "json")
        return fail("cat", "--format is csv, tsv or json", kExitUsage);
    return 0;
}

}  // namespace

// Order: parse, load, pick the sheet, work out the bounds, then write one row per line.
int runCat(const Arguments& args, const Options& options) {
    CatRequest request;
    if (const int status = parse(args, request)) return status;
    Workbook book;
    if (!book.load(request.path)) return fail("cat", request.path + ": " + book.error(), kExitFileError);
    BookHandle handle = book.handle();
    const int index = findSheet(handle, request.sheet);
    if (index < 0) return fail("cat", request.path + ": no sheet " + request.sheet, kExitUsage);
    SheetHandle sheet = qrBookGetSheetW(handle, index);
    // Chart and other non-worksheet sheets have no cells to print.
    if (!sheet || qrBookSheetTypeW(handle, index) != SheetTypeSheet)
        return fail("cat", request.path + ": sheet " + std::to_string(index + 1) + " holds no cells", kExitUsage);

    // From A1, as spreadsheet programs export a sheet: cells keep their places.
    int rowFirst = 0, rowLast = qrSheetLastRowW(sheet) - 1;
    int colFirst = 0, colLast = qrSheetLastColW(sheet) - 1;
    if (!request.range.empty() && !parseRange(sheet, request.range, rowFirst, rowLast, colFirst, colLast))
        return fail("cat", "not a range: " + request.range, kExitUsage);

    auto writer = makeRowWriter(request.format, stdout);
    Progress progress("reading", options.quiet);
    // Reused for every row; cleared before each so a row holds only its own cells.
    std::vector<CellText> cells;
    for (int row = rowFirst; row <= rowLast; ++row) {
        cells.clear();
        // Empty cells are pushed too, so each row has colLast - colFirst + 1 entries and columns
        // line up.
        for (int col = colFirst; col <= colLast; ++col) cells.push_back(readCell(handle, sheet, row, col, request.formulas));
        writer->write(cells);
        progress.update(row - rowFirst + 1, rowLast - rowFirst + 1);
    }
    // Output is buffered, so a failed write may only show up when the buffer is flushed here.
    if (std::fflush(stdout) != 0) return fail("cat", "can't write the output", kExitFileError);
    return 0;
}

}  // namespace quire::cli
