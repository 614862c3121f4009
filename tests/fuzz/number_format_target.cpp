// Number format texts: the date rule alone, the registry of custom formats, and a custom format
// in a book of each kind, which must decide isDate by the same rule, keep the text, and give
// both back after a save and a load.
#include <cstdio>
#include <string>

#include "api/number_formats.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "quire.h"

namespace quire::fuzz::number_format {

namespace {

// Text that every file kind can hold as it is: no control characters, surrogates or
// non-characters, and short enough for the binary format record.
bool storableAsIs(const std::wstring& text) {
    if (text.size() > 255) return false;
    for (const wchar_t c : text)
        if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF) return false;
    return true;
}

bool expectedIsDate(int id, const std::wstring& text) {
    switch (classifyNumFormatId(id)) {
        case DateIdKind::Date: return true;
        case DateIdKind::NotDate: return false;
        default: return isDateFormatText(text.c_str());
    }
}

void throughBook(BookHandle (*create)(void), const char* kind, const std::wstring& text) {
    BookHandle book = create();
    SheetHandle sheet = qrBookAddSheetW(book, L"Sheet1", nullptr);
    fuzzCheck(sheet != nullptr, "a new book takes a sheet");
    const int id = qrBookAddCustomNumFormatW(book, text.c_str());
    if (id == 0) {  // refused with a message
        qrBookReleaseW(book);
        return;
    }
    const bool exact = storableAsIs(text);
    if (exact && id > 163) {
        const wchar_t* stored = qrBookCustomNumFormatW(book, id);
        fuzzCheck(stored && text == stored, "a custom format keeps its text");
    }
    FormatHandle format = qrBookAddFormatW(book, nullptr);
    qrFormatSetNumFormatW(format, id);
    qrSheetWriteNumW(sheet, 0, 0, 45000.25, format);
    const bool isDate = qrSheetIsDateW(sheet, 0, 0) != 0;
    if (isDate != expectedIsDate(id, text))
        std::fprintf(stderr, "%s book: isDate %d for format %d \"%s\"\n", kind, isDate, id, printable(text).c_str());
    fuzzCheck(isDate == expectedIsDate(id, text), "isDate follows the format text");

    const char* saved = nullptr;
    unsigned savedSize = 0;
    if (qrBookSaveRawW(book, &saved, &savedSize)) {
        BookHandle again = create();
        const int loaded = qrBookLoadRawW(again, saved, savedSize);
        if (!loaded)
            std::fprintf(stderr, "%s book with format \"%s\" does not load again: %s\n", kind, printable(text).c_str(),
                         qrBookErrorMessageW(again));
        fuzzCheck(loaded != 0, "a book with a custom format loads again");
        SheetHandle first = qrBookGetSheetW(again, 0);
        FormatHandle read = nullptr;
        qrSheetReadNumW(first, 0, 0, &read);
        fuzzCheck(read != nullptr, "a loaded number keeps a format");
        const int readId = qrFormatNumFormatW(read);
        const wchar_t* readText = qrBookCustomNumFormatW(again, readId);
        if (exact && id > 163 && !(readText && text == readText))
            std::fprintf(stderr, "%s book: format \"%s\" reads back as \"%s\"\n", kind, printable(text).c_str(),
                         readText ? printable(readText).c_str() : "(none)");
        fuzzCheck(!exact || id <= 163 || (readText && text == readText), "a custom format is saved as it is");
        fuzzCheck((qrSheetIsDateW(first, 0, 0) != 0) == isDate, "a saved format stays a date format or not");
        qrBookReleaseW(again);
    }
    qrBookReleaseW(book);
}

}  // namespace

void fuzzOne(const uint8_t* data, size_t size) {
    // The C interface passes zero-terminated text: what follows a zero is not part of it.
    std::wstring text = wideFromBytes(data, size);
    text = text.substr(0, text.find(L'\0'));

    isDateFormatText(text.c_str());
    NumFormatRegistry registry;
    const int id = registry.add(text, kFirstBinaryCustomNumFormat);
    fuzzCheck(registry.add(text, kFirstXmlCustomNumFormat) == id, "a format text added again keeps its id");
    const std::wstring* found = registry.find(id);
    fuzzCheck(found && *found == text, "the registry gives the text back");

    throughBook(qrCreateBookCW, "binary", text);
    throughBook(qrCreateXMLBookCW, "Open XML", text);
}

}  // namespace quire::fuzz::number_format
