/* Builds a small workbook through the C interface and prints what it holds. */
#include <stdio.h>
#include <wchar.h>

#include "quire.h"

/* Prints the book's message on failure and returns ok unchanged, so results can be combined with
   &&. */
static int check(BookHandle book, int ok, const char* what) {
    if (!ok) fprintf(stderr, "%s failed: %s\n", what, qrBookErrorMessageW(book));
    return ok;
}

static void printCell(SheetHandle sheet, int row, int col) {
    FormatHandle format = 0;
    /* Empty cells fall to default and print nothing, so only cells that were written appear. */
    switch (qrSheetCellTypeW(sheet, row, col)) {
        case CellTypeNumber:
            /* Dates are plain numbers; qrSheetIsDateW decides from the number format, and the
               serial is what gets printed. */
            if (qrSheetIsDateW(sheet, row, col)) {
                printf("  row %d col %d: date serial %g\n", row, col, qrSheetReadNumW(sheet, row, col, &format));
            } else {
                printf("  row %d col %d: number %g\n", row, col, qrSheetReadNumW(sheet, row, col, &format));
            }
            break;
        case CellTypeString:
            printf("  row %d col %d: string \"%ls\"\n", row, col, qrSheetReadStrW(sheet, row, col, &format));
            break;
        case CellTypeBoolean:
            printf("  row %d col %d: boolean %s\n", row, col,
                   qrSheetReadBoolW(sheet, row, col, &format) ? "TRUE" : "FALSE");
            break;
        case CellTypeError:
            /* The error code prints in hex, so ErrorTypeDiv0 appears as 0x07. */
            printf("  row %d col %d: error code 0x%02X\n", row, col, qrSheetReadErrorW(sheet, row, col));
            break;
        case CellTypeBlank: printf("  row %d col %d: blank with a format\n", row, col); break;
        default: break;
    }
}

/* The same content for both file kinds: two sheets, formats, a font and every kind of value. */
static int fillBook(BookHandle book) {
    SheetHandle sales = qrBookAddSheetW(book, L"Sales", 0);
    SheetHandle notes = qrBookAddSheetW(book, L"Notes", 0);
    /* A null from either call fails the whole fill, for example on a duplicate name. */
    if (!check(book, sales && notes, "adding sheets")) return 0;

    FormatHandle dateFormat = qrBookAddFormatW(book, 0);
    qrFormatSetNumFormatW(dateFormat, NumformatDate);
    FormatHandle money = qrBookAddFormatW(book, 0);
    /* The custom text is registered first, and the id it returns is what the format stores. */
    qrFormatSetNumFormatW(money, qrBookAddCustomNumFormatW(book, L"#,##0.00 \"EUR\""));
    FontHandle boldFont = qrBookAddFontW(book, 0);
    qrFontSetBoldW(boldFont, 1);
    FormatHandle heading = qrBookAddFormatW(book, 0);
    /* heading shares boldFont, so changing that font would change every format that uses it. */
    qrFormatSetFontW(heading, boldFont);
    qrFormatSetFillPatternW(heading, FillPatternSolid);
    qrFormatSetPatternForegroundColorW(heading, ColorLightyellow);
    qrFormatSetBorderW(heading, BorderStyleThin);

    qrSheetWriteStrW(sales, 0, 0, L"Item", heading);
    qrSheetWriteStrW(sales, 0, 1, L"Amount", heading);
    qrSheetWriteStrW(sales, 0, 2, L"Date", heading);
    qrSheetWriteStrW(sales, 1, 0, L"Apples", 0);
    qrSheetWriteNumW(sales, 1, 1, 1234.5, money);
    /* The serial is in the book's date system, the 1900 system in a new book. */
    qrSheetWriteNumW(sales, 1, 2, qrBookDatePackW(book, 2026, 12, 6, 0, 0, 0, 0), dateFormat);
    qrSheetWriteBoolW(sales, 2, 0, 1, 0);
    qrSheetWriteErrorW(sales, 2, 1, ErrorTypeDiv0, 0);
    /* The blank cell carries only heading's format; printCell reports it as blank with a format. */
    qrSheetWriteBlankW(sales, 2, 2, heading);
    /* Sets columns 0 to 2 inclusive to 14 characters wide, keeping their format and leaving them
       visible. */
    qrSheetSetColW(sales, 0, 2, 14.0, 0, 0);
    /* Merges columns 0 to 3 of row 0; the text goes only into the top-left cell. */
    qrSheetSetMergeW(notes, 0, 0, 0, 3);
    qrSheetWriteStrW(notes, 0, 0, L"Written by the quire example", 0);
    return 1;
}

static void printBook(BookHandle book) {
    printf("quire %X: %d sheets, %d formats, %d fonts\n", qrBookVersionW(book), qrBookSheetCountW(book),
           qrBookFormatSizeW(book), qrBookFontSizeW(book));
    for (int i = 0; i < qrBookSheetCountW(book); ++i) {
        SheetHandle sheet = qrBookGetSheetW(book, i);
        printf("sheet %d \"%ls\": rows %d-%d, columns %d-%d\n", i, qrSheetNameW(sheet), qrSheetFirstRowW(sheet),
               qrSheetLastRowW(sheet) - 1, qrSheetFirstColW(sheet), qrSheetLastColW(sheet) - 1);
        for (int row = qrSheetFirstRowW(sheet); row < qrSheetLastRowW(sheet); ++row)
            for (int col = qrSheetFirstColW(sheet); col < qrSheetLastColW(sheet); ++col) printCell(sheet, row, col);
    }
    int year = 0, month = 0, day = 0;
    /* Reads C2 on the first sheet, the cell fillBook wrote the date into; a null format is
       allowed. */
    qrBookDateUnpackW(book, qrSheetReadNumW(qrBookGetSheetW(book, 0), 1, 2, 0), &year, &month, &day, 0, 0, 0, 0);
    printf("the date cell unpacks to %04d-%02d-%02d\n", year, month, day);
}

/* Loads a saved file with a fresh book of the same kind and prints what it holds. */
static int loadBack(BookHandle loaded, const wchar_t* fileName) {
    if (!loaded) return 0;
    int ok = check(loaded, qrBookLoadW(loaded, fileName), "loading back");
    if (ok) {
        SheetHandle first = qrBookGetSheetW(loaded, 0);
        /* Each string result lives until the sheet's next one: print one at a time. */
        printf("%ls loaded back: %d sheets, first \"%ls\"", fileName, qrBookSheetCountW(loaded), qrSheetNameW(first));
        printf(", A2 = \"%ls\", B2 = %g\n", qrSheetReadStrW(first, 1, 0, 0), qrSheetReadNumW(first, 1, 1, 0));
        printBook(loaded);
    }
    /* The book is released whether or not loading worked, so the caller hands over ownership. */
    qrBookReleaseW(loaded);
    return ok;
}

int main(void) {
    /* The binary half: example.xls. */
    BookHandle book = qrCreateBookCW();
    if (!book) return 1;
    if (!fillBook(book)) {
        qrBookReleaseW(book);
        return 1;
    }
    printBook(book);
    /* The test passes only when the write returns 0; the next line prints the reason the library
       gives. */
    int ok = check(book, qrSheetWriteNumW(qrBookGetSheetW(book, 0), 70000, 0, 1, 0) == 0, "refusing row 70000");
    printf("writing row 70000 says: %s\n", qrBookErrorMessageW(book));
    /* check comes before && ok, so the save is attempted even if the refusal test failed. */
    ok = check(book, qrBookSaveW(book, L"example.xls"), "saving example.xls") && ok;
    qrBookReleaseW(book);
    if (!ok) return 1;
    /* Overwriting ok is safe here, because any earlier failure already returned at the line above. */
    ok = loadBack(qrCreateBookCW(), L"example.xls");

    /* The Open XML half: the same content in example.xlsx. */
    BookHandle xml = qrCreateXMLBookCW();
    if (!xml) return 1;
    if (!fillBook(xml)) {
        qrBookReleaseW(xml);
        return 1;
    }
    printBook(xml);
    ok = check(xml, qrBookSaveW(xml, L"example.xlsx"), "saving example.xlsx") && ok;
    qrBookReleaseW(xml);
    /* Short-circuit evaluation means that when ok is false, neither qrCreateXMLBookCW nor loadBack
       runs, so no book is created. */
    ok = ok && loadBack(qrCreateXMLBookCW(), L"example.xlsx");
    return ok ? 0 : 1;
}
