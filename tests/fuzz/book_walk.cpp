/*
 * Reads an arbitrary loaded book through the C interface, then saves it and, under conditions,
 * loads it again. The static helpers take a book, sheet, cell or format handle and add what they
 * read into the volatile sink, so that no read is optimised away. readWholeBook reads book-level
 * formats, fonts, pictures and settings first, then each sheet's settings and its cells, stopping
 * the cell walk once a shared budget runs out. loadReadAndSave creates a book, loads the input,
 * walks it whether or not the load succeeded, saves it, and checks the saved bytes reload only
 * when that is a fair expectation.
 */
#include "book_walk.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "fuzz_support.h"

namespace quire::fuzz {

namespace {

// Keeps the compiler from dropping reads whose results nothing uses.
volatile size_t sink;

// The length is taken so the whole string is walked; a null result is skipped.
void use(const wchar_t* text) {
    if (text) sink = sink + std::wcslen(text);
}

// Only NaN makes value == value false, so the double counts as used without converting a possibly
// huge or NaN value to size_t, which would be undefined.
void use(double value) { sink = sink + static_cast<size_t>(value == value); }

// A null format is ignored. The number format id is looked up in the book's custom table whatever
// it is, so an id with no custom entry is exercised too.
void readFormat(BookHandle book, FormatHandle format) {
    if (!format) return;
    const int numFormat = qrFormatNumFormatW(format);
    use(qrBookCustomNumFormatW(book, numFormat));
    sink = sink + static_cast<size_t>(qrFormatAlignHW(format) + qrFormatBorderLeftColorW(format) +
                                      qrFormatFillPatternW(format) + qrFormatPatternForegroundColorW(format));
    if (FontHandle font = qrFormatFontW(format)) {
        use(qrFontNameW(font));
        sink = sink + static_cast<size_t>(qrFontSizeW(font) + qrFontColorW(font));
    }
}

// The value reads pass &format, so the format a read reports is read, and so is the one
// qrSheetCellFormatW gives. An empty cell returns before any of this, but a blank one goes on to
// its format, comment and merge.
void readCell(BookHandle book, SheetHandle sheet, int row, int col) {
    const int type = qrSheetCellTypeW(sheet, row, col);
    if (type == CellTypeEmpty) return;
    FormatHandle format = nullptr;
    switch (type) {
        case CellTypeNumber:
            use(qrSheetReadNumW(sheet, row, col, &format));
            sink = sink + static_cast<size_t>(qrSheetIsDateW(sheet, row, col));
            break;
        case CellTypeString: use(qrSheetReadStrW(sheet, row, col, &format)); break;
        case CellTypeBoolean: sink = sink + static_cast<size_t>(qrSheetReadBoolW(sheet, row, col, &format)); break;
        case CellTypeError: sink = sink + static_cast<size_t>(qrSheetReadErrorW(sheet, row, col)); break;
        case CellTypeBlank: qrSheetReadBlankW(sheet, row, col, &format); break;
        default: break;
    }
    // A formula cell is read a second time for its text, after its value.
    if (qrSheetIsFormulaW(sheet, row, col)) use(qrSheetReadFormulaW(sheet, row, col, &format));
    readFormat(book, format);
    readFormat(book, qrSheetCellFormatW(sheet, row, col));
    use(qrSheetReadCommentW(sheet, row, col));
    // These outputs are never looked at; only the lookup itself is exercised.
    int r0, r1, c0, c1;
    qrSheetGetMergeW(sheet, row, col, &r0, &r1, &c0, &c1);
}

// Each list is read by index up to the count its own size call returns, and all outputs share
// scratch variables whose values are thrown away.
void readSheetSettings(SheetHandle sheet) {
    int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    for (int i = 0, n = qrSheetMergeSizeW(sheet); i < n; ++i) qrSheetMergeW(sheet, i, &a, &b, &c, &d);
    for (int i = 0, n = qrSheetPictureSizeW(sheet); i < n; ++i) {
        int g, h, k, l;
        qrSheetGetPictureW(sheet, i, &a, &b, &c, &d, &g, &h, &k, &l);
    }
    for (int i = 0, n = qrSheetGetHorPageBreakSizeW(sheet); i < n; ++i) qrSheetGetHorPageBreakW(sheet, i);
    for (int i = 0, n = qrSheetGetVerPageBreakSizeW(sheet); i < n; ++i) qrSheetGetVerPageBreakW(sheet, i);
    for (int i = 0, n = qrSheetNamedRangeSizeW(sheet); i < n; ++i)
        use(qrSheetNamedRangeW(sheet, i, &a, &b, &c, &d, &e, &f));
    for (int i = 0, n = qrSheetTableSizeW(sheet); i < n; ++i) use(qrSheetTableW(sheet, i, &a, &b, &c, &d, &e, &f));
    for (int i = 0, n = qrSheetHyperlinkSizeW(sheet); i < n; ++i) use(qrSheetHyperlinkW(sheet, i, &a, &b, &c, &d));
    use(qrSheetHeaderW(sheet));
    use(qrSheetFooterW(sheet));
    qrSheetSplitInfoW(sheet, &a, &b);
    qrSheetPrintRepeatRowsW(sheet, &a, &b);
    qrSheetPrintRepeatColsW(sheet, &a, &b);
    qrSheetPrintAreaW(sheet, &a, &b, &c, &d);
    qrSheetGetPrintFitW(sheet, &a, &b);
    qrSheetGetTopLeftViewW(sheet, &a, &b);
    sink = sink + static_cast<size_t>(qrSheetZoomW(sheet) + qrSheetPaperW(sheet) + qrSheetHiddenW(sheet) +
                                      qrSheetProtectW(sheet));
    use(qrSheetMarginLeftW(sheet) + qrSheetHeaderMarginW(sheet));
    if (AutoFilterHandle filter = qrSheetAutoFilterW(sheet)) {
        qrAutoFilterGetRefW(filter, &a, &b, &c, &d);
        qrAutoFilterGetSortRangeW(filter, &a, &b, &c, &d);
        qrAutoFilterGetSortW(filter, &a, &b);
        for (int i = 0, n = qrAutoFilterColumnSizeW(filter); i < n; ++i) {
            FilterColumnHandle column = qrAutoFilterColumnByIndexW(filter, i);
            // A null column is skipped, so nothing is called on it.
            if (!column) continue;
            for (int k = 0, m = qrFilterColumnFilterSizeW(column); k < m; ++k) use(qrFilterColumnFilterW(column, k));
            double value;
            qrFilterColumnGetTop10W(column, &value, &a, &b);
            const wchar_t* v1 = nullptr;
            const wchar_t* v2 = nullptr;
            qrFilterColumnGetCustomFilterW(column, &a, &v1, &b, &v2, &c);
        }
    }
}

}  // namespace

void readWholeBook(BookHandle book, size_t cellBudget) {
    for (int i = 0, n = qrBookFormatSizeW(book); i < n; ++i) readFormat(book, qrBookFormatW(book, i));
    for (int i = 0, n = qrBookFontSizeW(book); i < n; ++i)
        if (FontHandle font = qrBookFontW(book, i)) use(qrFontNameW(font));
    for (int i = 0, n = qrBookPictureSizeW(book); i < n; ++i) {
        const char* data = nullptr;
        unsigned size = 0;
        qrBookGetPictureW(book, i, &data, &size);
    }
    int fontSize = 0;
    use(qrBookDefaultFontW(book, &fontSize));
    // The active sheet index and the 1904 flag are only summed into sink.
    sink = sink + static_cast<size_t>(qrBookActiveSheetW(book) + qrBookIsDate1904W(book));

    for (int i = 0, n = qrBookSheetCountW(book); i < n; ++i) {
        sink = sink + static_cast<size_t>(qrBookSheetTypeW(book, i));
        SheetHandle sheet = qrBookGetSheetW(book, i);
        if (!sheet) continue;
        use(qrSheetNameW(sheet));
        readSheetSettings(sheet);
        // The walk runs from firstRow up to but not including lastRow, and likewise for columns.
        const int firstRow = qrSheetFirstRowW(sheet), lastRow = qrSheetLastRowW(sheet);
        const int firstCol = qrSheetFirstColW(sheet), lastCol = qrSheetLastColW(sheet);
        // Each visited position, empty or not, takes one from the budget, and the budget is shared
        // by all sheets. With 65536 and a single-column sheet spanning rows 0 to 70000, rows 0 to
        // 65535 are read; the cells of any later sheet are skipped, but its settings are still
        // read.
        for (int row = firstRow; row < lastRow && cellBudget > 0; ++row)
            for (int col = firstCol; col < lastCol && cellBudget > 0; ++col, --cellBudget)
                readCell(book, sheet, row, col);
    }
}

void loadReadAndSave(BookHandle (*create)(void), const uint8_t* data, size_t size) {
    BookHandle book = create();
    fuzzCheck(book != nullptr, "a new book");
    // The load result is kept only for deciding on a reload; reading and saving go on after a
    // failed load as well.
    const bool loaded = qrBookLoadRawW(book, reinterpret_cast<const char*>(data), static_cast<unsigned>(size)) != 0;
    readWholeBook(book, 1u << 16);

    const char* saved = nullptr;
    unsigned savedSize = 0;
    // A failed save is allowed; only a save that reports success must have produced bytes.
    if (qrBookSaveRawW(book, &saved, &savedSize)) {
        fuzzCheck(saved != nullptr && savedSize > 0, "a saved book has bytes");
        // Only after a load that succeeded, and with sheets: a failed Open XML load keeps the
        // parts read so far, which may lack the workbook relationships, and a book without
        // sheets is written without the sheets element that the loader requires.
        // QUIRE_FUZZ_NO_RELOAD=1 leaves out every reload, to look for other defects while one
        // is known.
        static const bool reload = std::getenv("QUIRE_FUZZ_NO_RELOAD") == nullptr;
        if (reload && loaded && qrBookSheetCountW(book) > 0) {
            BookHandle again = create();
            const bool reloaded = qrBookLoadRawW(again, saved, savedSize) != 0;
            // The reload's message is printed before the check so that a failing input shows why
            // the load refused it.
            if (!reloaded) std::fprintf(stderr, "reload failed: %s\n", qrBookErrorMessageW(again));
            fuzzCheck(reloaded, "a book that loaded and saved loads again");
            qrBookReleaseW(again);
        }
    }
    qrBookReleaseW(book);
}

}  // namespace quire::fuzz
