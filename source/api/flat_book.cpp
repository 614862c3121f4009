// Book entry points of the C interface: each forwards to one IBook operation.
#include "foreign_sheet_copy.h"
#include "handles.h"

using namespace quire::flat;
using quire::addForeignSheet;
using quire::insertForeignSheet;
using quire::ISheet;

extern "C" {

// The temp file name goes straight to IBook::load. The plain variant below passes nullptr in its
// place, so the two entry points differ only in that argument.
int qrBookLoadUsingTempFileW(BookHandle book, const wchar_t* fileName, const wchar_t* tempFile) {
    return asBook(book)->load(fileName, tempFile);
}

// This is the same load as above with nullptr for the temp file, so whatever IBook::load does
// without one applies here.
int qrBookLoadW(BookHandle book, const wchar_t* fileName) { return asBook(book)->load(fileName, nullptr); }

// Loads only the rows firstRow to lastRow of the sheet at sheetIndex, using the given temp file.
// No range is checked here, so every value, including a -1, means whatever IBook::loadPartially
// makes of it.
int qrBookLoadPartiallyUsingTempFileW(BookHandle book, const wchar_t* fileName, int sheetIndex, int firstRow,
                                      int lastRow, const wchar_t* tempFile) {
    return asBook(book)->loadPartially(fileName, sheetIndex, firstRow, lastRow, tempFile);
}

// This is the partial load with nullptr in the temp-file place, matching how qrBookLoadW relates
// to the temp-file variant.
int qrBookLoadPartiallyW(BookHandle book, const wchar_t* fileName, int sheetIndex, int firstRow, int lastRow) {
    return asBook(book)->loadPartially(fileName, sheetIndex, firstRow, lastRow, nullptr);
}

// The C int flag becomes a bool through isTrue before it reaches IBook::save. That flag, not a
// file name, is what this variant adds over qrBookSaveW.
int qrBookSaveUsingTempFileW(BookHandle book, const wchar_t* fileName, int useTempFile) {
    return asBook(book)->save(fileName, isTrue(useTempFile));
}

// Saves with the temp-file flag fixed to false.
int qrBookSaveW(BookHandle book, const wchar_t* fileName) { return asBook(book)->save(fileName, false); }

// Reads the workbook from the caller's byte buffer of size bytes, limited to one sheet and row
// range, with the same three limits as the partial file load.
int qrBookLoadRawPartiallyW(BookHandle book, const char* data, unsigned size, int sheetIndex, int firstRow,
                            int lastRow) {
    return asBook(book)->loadRaw(data, size, sheetIndex, firstRow, lastRow);
}

// This is the whole-buffer form of the raw partial load above.
int qrBookLoadRawW(BookHandle book, const char* data, unsigned size) {
    // -1 everywhere: every sheet, every row.
    return asBook(book)->loadRaw(data, size, -1, -1, -1);
}

// data and size are out-parameters. IBook::saveRaw fills them with the saved bytes and their
// length, and its int result is returned.
int qrBookSaveRawW(BookHandle book, const char** data, unsigned* size) { return asBook(book)->saveRaw(data, size); }

// addForeignSheet gets the first try and says through handled whether it took the request. When it
// did, its copy is returned as is, even a null one, and IBook::addSheet is not called, so the
// sheet is not added twice. Otherwise the book adds the sheet itself.
SheetHandle qrBookAddSheetW(BookHandle book, const wchar_t* name, SheetHandle initSheet) {
    bool handled = false;
    ISheet* copy = addForeignSheet(*asBook(book), name, asSheet(initSheet), handled);
    return toHandle(handled ? copy : asBook(book)->addSheet(name, asSheet(initSheet)));
}

// Uses the same two-step choice as qrBookAddSheetW. The index goes to both the foreign path and
// IBook::insertSheet, so the position is the same whichever path runs.
SheetHandle qrBookInsertSheetW(BookHandle book, int index, const wchar_t* name, SheetHandle initSheet) {
    bool handled = false;
    ISheet* copy = insertForeignSheet(*asBook(book), index, name, asSheet(initSheet), handled);
    return toHandle(handled ? copy : asBook(book)->insertSheet(index, name, asSheet(initSheet)));
}

// The sheet pointer comes back wrapped as a handle for the qrSheet entry points.
SheetHandle qrBookGetSheetW(BookHandle book, int index) { return toHandle(asBook(book)->getSheet(index)); }

int qrBookSheetTypeW(BookHandle book, int index) { return asBook(book)->sheetType(index); }

// Both indices go to IBook::moveSheet unchanged, and its int result is returned.
int qrBookMoveSheetW(BookHandle book, int srcIndex, int dstIndex) {
    return asBook(book)->moveSheet(srcIndex, dstIndex);
}

int qrBookDelSheetW(BookHandle book, int index) { return asBook(book)->delSheet(index); }

int qrBookSheetCountW(BookHandle book) { return asBook(book)->sheetCount(); }

// initFormat is turned back into an interface pointer with asFormat. The new format comes back as
// a handle.
FormatHandle qrBookAddFormatW(BookHandle book, FormatHandle initFormat) {
    return toHandle(asBook(book)->addFormat(asFormat(initFormat)));
}

FontHandle qrBookAddFontW(BookHandle book, FontHandle initFont) {
    return toHandle(asBook(book)->addFont(asFont(initFont)));
}

// The string is passed on unchanged, and the int that IBook::addCustomNumFormat gives is returned
// to the caller.
int qrBookAddCustomNumFormatW(BookHandle book, const wchar_t* customNumFormat) {
    return asBook(book)->addCustomNumFormat(customNumFormat);
}

const wchar_t* qrBookCustomNumFormatW(BookHandle book, int fmt) { return asBook(book)->customNumFormat(fmt); }

FormatHandle qrBookFormatW(BookHandle book, int index) { return toHandle(asBook(book)->format(index)); }

int qrBookFormatSizeW(BookHandle book) { return asBook(book)->formatSize(); }

FontHandle qrBookFontW(BookHandle book, int index) { return toHandle(asBook(book)->font(index)); }

int qrBookFontSizeW(BookHandle book) { return asBook(book)->fontSize(); }

// The date and time fields go unchecked to IBook::datePack, and its double is returned as is.
double qrBookDatePackW(BookHandle book, int year, int month, int day, int hour, int min, int sec, int msec) {
    return asBook(book)->datePack(year, month, day, hour, min, sec, msec);
}

// Each int pointer goes straight to IBook::dateUnpack, so how a null pointer is treated is that
// method's concern. None of them goes through BoolOut.
int qrBookDateUnpackW(BookHandle book, double value, int* year, int* month, int* day, int* hour, int* min, int* sec,
                      int* msec) {
    return asBook(book)->dateUnpack(value, year, month, day, hour, min, sec, msec);
}

// The three components go unchanged to IBook::colorPack, which gives the single int colour.
int qrBookColorPackW(BookHandle book, int red, int green, int blue) {
    return asBook(book)->colorPack(red, green, blue);
}

void qrBookColorUnpackW(BookHandle book, int color, int* red, int* green, int* blue) {
    asBook(book)->colorUnpack(color, red, green, blue);
}

int qrBookActiveSheetW(BookHandle book) { return asBook(book)->activeSheet(); }

void qrBookSetActiveSheetW(BookHandle book, int index) { asBook(book)->setActiveSheet(index); }

int qrBookPictureSizeW(BookHandle book) { return asBook(book)->pictureSize(); }

int qrBookGetPictureW(BookHandle book, int index, const char** data, unsigned* size) {
    return asBook(book)->getPicture(index, data, size);
}

int qrBookAddPictureW(BookHandle book, const wchar_t* fileName) { return asBook(book)->addPicture(fileName); }

int qrBookAddPicture2W(BookHandle book, const char* data, unsigned size) {
    return asBook(book)->addPicture2(data, size);
}

// fontSize is an out-parameter filled by IBook::defaultFont, which also returns the font name.
const wchar_t* qrBookDefaultFontW(BookHandle book, int* fontSize) { return asBook(book)->defaultFont(fontSize); }

void qrBookSetDefaultFontW(BookHandle book, const wchar_t* fontName, int fontSize) {
    asBook(book)->setDefaultFont(fontName, fontSize);
}

int qrBookRefR1C1W(BookHandle book) { return asBook(book)->refR1C1(); }

// The int switch is turned into a bool with isTrue. The getter above returns the interface's value
// as an int.
void qrBookSetRefR1C1W(BookHandle book, int refR1C1) { asBook(book)->setRefR1C1(isTrue(refR1C1)); }

int qrBookRgbModeW(BookHandle book) { return asBook(book)->rgbMode(); }

void qrBookSetRgbModeW(BookHandle book, int rgbMode) { asBook(book)->setRgbMode(isTrue(rgbMode)); }

int qrBookVersionW(BookHandle book) { return asBook(book)->version(); }

int qrBookBiffVersionW(BookHandle book) { return asBook(book)->biffVersion(); }

int qrBookIsDate1904W(BookHandle book) { return asBook(book)->isDate1904(); }

void qrBookSetDate1904W(BookHandle book, int date1904) { asBook(book)->setDate1904(isTrue(date1904)); }

int qrBookIsTemplateW(BookHandle book) { return asBook(book)->isTemplate(); }

void qrBookSetTemplateW(BookHandle book, int tmpl) { asBook(book)->setTemplate(isTrue(tmpl)); }

// locale is a narrow char string, unlike the wide strings the other entry points here take.
int qrBookSetLocaleW(BookHandle book, const char* locale) { return asBook(book)->setLocale(locale); }

const char* qrBookErrorMessageW(BookHandle book) { return asBook(book)->errorMessage(); }

// Only forwards to IBook::release. This wrapper keeps no state of its own for the handle.
void qrBookReleaseW(BookHandle book) { asBook(book)->release(); }

}  // extern "C"
