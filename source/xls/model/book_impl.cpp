/*
 * Implements the binary workbook over one WorkbookContents. Loading reads a file's bytes, mapped
 * by FileBytes or read into memory, through readWorkbook, with ObjectsOfBook making each new font,
 * format and sheet point back to this book; saving writes the bytes writeWorkbook builds.
 * contents_.sheets and contents_.boundSheets are kept index for index, and each sheet insertion,
 * move or deletion passes an old-to-new index map to remapSheetReferences. xfIndexes_ maps format
 * pointers to XF indexes: appendFormat adds one entry, and indexFormats rebuilds them all after a
 * load replaces the list. Text results live in stringResult_ until the next call that returns
 * text.
 */
#include "book_impl.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "api/dates.h"
#include "common/text_codec.h"
#include "api/book_factory.h"
#include "api/picture_type.h"
#include "xls/drawing/blip.h"
#include "common/sheet_names.h"
#include "sheet_impl.h"
#include "workbook_io.h"
#include "common/palette_mode_scope.h"

namespace quire {
namespace {

// A file's bytes, mapped into memory when it can be (no copy), read otherwise.
class FileBytes {
public:
    // Failing to open the file, or finding something other than a regular file, throws qrerror
    // with the caller's message. A file of zero bytes gives size 0 and data from the empty copy.
    FileBytes(const std::string& path, const char* failure) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw qrerror(failure);
        // The descriptor is closed before each throw so it never outlives a failed constructor.
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            throw qrerror(failure);
        }
        size_ = static_cast<size_t>(info.st_size);
        if (size_ > 0) {
            // A private read-only mapping avoids a copy, and it stays valid after the descriptor
            // is closed below.
            void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
            if (mapped != MAP_FAILED) {
                mapped_ = static_cast<const uint8_t*>(mapped);
            } else {
                // If the buffer can't be allocated, the descriptor is closed before the exception
                // goes on.
                try {
                    copy_.resize(size_);
                } catch (...) {
                    ::close(fd);
                    throw;
                }
                size_t done = 0;
                // read may return fewer bytes than asked, so it loops. A return of 0 or less (end
                // of file or error) stops the loop, and size_ then shrinks to what was actually
                // read.
                while (done < size_) {
                    ssize_t got = ::read(fd, copy_.data() + done, size_ - done);
                    if (got <= 0) break;
                    done += static_cast<size_t>(got);
                }
                size_ = done;
            }
        }
        ::close(fd);
    }
    // Only a mapping needs releasing; copy_ frees itself.
    ~FileBytes() {
        if (mapped_) ::munmap(const_cast<uint8_t*>(mapped_), size_);
    }
    // Copying is deleted because each copy would unmap the same region in its destructor.
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // Points into the mapping when there is one, else into the read copy.
    const uint8_t* data() const { return mapped_ ? mapped_ : copy_.data(); }
    size_t size() const { return size_; }

private:
    const uint8_t* mapped_ = nullptr;
    std::vector<uint8_t> copy_;
    size_t size_ = 0;
};

// The fonts, formats and sheets a load adds: objects of this book, which they report to.
class ObjectsOfBook final : public BookObjectFactory {
public:
    explicit ObjectsOfBook(BookImplT& book) : book_(book) {}
    // Each object is created with a pointer to the book being loaded, so it reports to that book
    // rather than to a new one.
    std::unique_ptr<FontImplT> makeFont() override { return std::make_unique<FontImplT>(&book_); }
    std::unique_ptr<FormatImplT> makeFormat() override { return std::make_unique<FormatImplT>(&book_); }
    std::unique_ptr<SheetImplT> makeSheet() override { return std::make_unique<SheetImplT>(&book_); }

private:
    BookImplT& book_;
};

}  // namespace

// Any exception from allocation or the constructor becomes nullptr, so nothing is thrown across
// this entry point.
IBook* createBinaryBook() noexcept {
    try {
        return new BookImplT();
    } catch (...) {
        return nullptr;
    }
}

// Even a fresh book starts with the default fonts, formats and styles from resetToNew.
BookImplT::BookImplT() { resetToNew(); }

BookImplT::~BookImplT() = default;

// xfIndexes_ is cleared before addDefaultStyles, because appendFormat adds new entries to it. The
// default font is measured last because it depends on fonts[0] from those defaults. locale_ and
// rgbMode_ are kept.
void BookImplT::resetToNew() {
    contents_.reset();
    xfIndexes_.clear();
    paletteInUse_.fill(false);
    refR1C1_ = false;
    savedFile_.clear();
    addDefaultStyles();
    measureDefaultFont();
}

// With no fonts, measurement falls back to an empty name and size 0.
void BookImplT::measureDefaultFont() {
    if (contents_.fonts.empty()) textMeasure_.setDefaultFont(std::wstring(), 0);
    else textMeasure_.setDefaultFont(contents_.fonts[0]->fontName, contents_.fonts[0]->size());
}

FontImplT* BookImplT::appendFont() {
    contents_.fonts.push_back(std::make_unique<FontImplT>(this));
    return contents_.fonts.back().get();
}

FormatImplT* BookImplT::appendFormat() {
    contents_.formats.push_back(std::make_unique<FormatImplT>(this));
    FormatImplT* format = contents_.formats.back().get();
    // The key is the pointer as the interface type, so xfIndexOf finds formats that callers hold
    // as IFormatT.
    xfIndexes_[static_cast<const IFormatT<wchar_t>*>(format)] = static_cast<int>(contents_.formats.size() - 1);
    return format;
}

// Needed after a load, which replaces the format list as a whole and leaves the old pointers in
// the map stale.
void BookImplT::indexFormats() {
    xfIndexes_.clear();
    for (size_t i = 0; i < contents_.formats.size(); ++i)
        xfIndexes_[static_cast<const IFormatT<wchar_t>*>(contents_.formats[i].get())] = static_cast<int>(i);
}

// Builds 5 fonts and 21 XFs. XFs 1 and 2 use font 1, XFs 3 and 4 use font 2, and XF 15 is marked
// protected. XFs 16 to 20 then get font 1 plus the listed number format and alignment word.
void BookImplT::addDefaultStyles() {
    for (int i = 0; i < 5; ++i) appendFont();
    for (int i = 0; i < 21; ++i) appendFormat();
    auto& formats = contents_.formats;
    formats[1]->ifnt = formats[2]->ifnt = 1;
    formats[3]->ifnt = formats[4]->ifnt = 2;
    formats[15]->protection = 1;
    struct Builtin {
        int xf;
        int ifmt;
        uint32_t alignment;
    };
    const Builtin builtins[] = {
        {16, 44, 0xF8000020}, {17, 42, 0xF8000020}, {18, 9, 0xF8000020}, {19, 43, 0xF8000020}, {20, 41, 0}};
    for (const auto& b : builtins) {
        formats[b.xf]->ifnt = 1;
        formats[b.xf]->ifmt = static_cast<uint16_t>(b.ifmt);
        formats[b.xf]->alignment = b.alignment;
    }
    // Currency, Currency [0], Normal, Percent, Comma, Comma [0].
    const std::pair<int, int> styles[] = {{16, 4}, {17, 7}, {0, 0}, {18, 5}, {19, 3}, {20, 6}};
    // For example, the pair {16, 4} gives a style record with ixfe 0x8010 and istyBuiltIn 4.
    for (const auto& s : styles) {
        StyleRecord style;
        style.ixfe = static_cast<uint16_t>(0x8000 | s.first);
        style.istyBuiltIn = static_cast<uint8_t>(s.second);
        style.iLevel = 0xFF;
        contents_.styles.push_back(style);
    }
}

// Outside UTF-8 mode the name is converted with the C locale's wcstombs. The first call only
// measures, and the second writes needed bytes plus the terminator into the string's own
// terminator slot. A conversion error (-1) falls through to UTF-8.
std::string BookImplT::narrowFileName(const wchar_t* fileName) const {
    if (!locale_.utf8Mode) {
        size_t needed = std::wcstombs(nullptr, fileName, 0);
        if (needed != static_cast<size_t>(-1)) {
            std::string narrow(needed, '\0');
            std::wcstombs(&narrow[0], fileName, needed + 1);
            return narrow;
        }
    }
    return toUtf8(fileName);  // file names on this platform are UTF-8 whatever the locale says
}

// ---- Loading and saving ----

void BookImplT::readFile(const uint8_t* bytes, size_t size, const LoadRequest& request) {
    // The load fills contents_ in place, after which the format map is rebuilt and the default
    // font is measured again, since both lists were replaced.
    ObjectsOfBook objects(*this);
    readWorkbook(contents_, objects, bytes, size, request);
    indexFormats();
    measureDefaultFont();
}

// A full load is a partial load with no sheet or row limits (-1); the temp file argument is not
// used.
bool BookImplT::load(const wchar_t* fileName, const wchar_t* tempFile) {
    return loadPartially(fileName, -1, -1, -1, tempFile);
}

bool BookImplT::loadSheet(const wchar_t* fileName, int sheetIndex, const wchar_t* tempFile) {
    return loadPartially(fileName, sheetIndex, -1, -1, tempFile);
}

// The book is reset before reading and again on failure, so a failed load leaves a new, empty book
// rather than a half-read one.
bool BookImplT::loadPartially(const wchar_t* fileName, int sheetIndex, int firstRow, int lastRow, const wchar_t*) {
    bool loaded = message_.guard(false, [&] {
        resetToNew();
        if (!fileName) throw qrerror("file name name can't be 0");
        FileBytes bytes(narrowFileName(fileName), "can't open file for reading");
        LoadRequest request;
        request.sheetIndex = sheetIndex;
        request.firstRow = firstRow;
        request.lastRow = lastRow;
        readFile(bytes.data(), bytes.size(), request);
        return true;
    });
    if (!loaded) resetToNew();
    return loaded;
}

// infoOnly reads the sheet records without building sheet objects; see sheetCount.
bool BookImplT::loadInfo(const wchar_t* fileName) {
    bool loaded = message_.guard(false, [&] {
        resetToNew();
        if (!fileName) throw qrerror("file name name can't be 0");
        FileBytes bytes(narrowFileName(fileName), "can't open file for reading");
        LoadRequest request;
        request.infoOnly = true;
        readFile(bytes.data(), bytes.size(), request);
        return true;
    });
    if (!loaded) resetToNew();
    return loaded;
}

// Sheet and row limits are ignored here. Null data is passed on with size 0.
bool BookImplT::loadRaw(const char* data, unsigned size, int, int, int) {
    bool loaded = message_.guard(false, [&] {
        resetToNew();
        LoadRequest request;
        readFile(reinterpret_cast<const uint8_t*>(data), data ? size : 0, request);
        return true;
    });
    if (!loaded) resetToNew();
    return loaded;
}

// The whole file is built in memory before the output file is opened. A short fwrite or a failing
// fclose both report as a failure, and useTempFile is not used.
bool BookImplT::save(const wchar_t* fileName, bool) {
    return message_.guard(false, [&] {
        if (!fileName) throw qrerror("file name can't be 0");
        std::vector<uint8_t> bytes = writeWorkbook(contents_);
        std::string path = narrowFileName(fileName);
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (!out) throw qrerror("can't open file for writing");
        bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        written = (std::fclose(out) == 0) && written;
        if (!written) throw qrerror("can't open file for writing");
        return true;
    });
}

// savedFile_ owns the returned bytes, so the pointer stays valid until the next saveRaw or reset.
bool BookImplT::saveRaw(const char** data, unsigned* size) {
    return message_.guard(false, [&] {
        savedFile_ = writeWorkbook(contents_);
        if (data) *data = reinterpret_cast<const char*>(savedFile_.data());
        if (size) *size = static_cast<unsigned>(savedFile_.size());
        return true;
    });
}

// ---- Sheets ----

SheetImplT* BookImplT::createSheet(int index, const std::wstring& name, ISheetT<wchar_t>* initSheet) {
    auto& sheets = contents_.sheets;
    auto& records = contents_.boundSheets;
    int& active = contents_.activeSheet;
    auto sheet = std::make_unique<SheetImplT>(this);
    if (initSheet) sheet->copyFrom(*initSheet);
    BoundSheet8 record;
    record.stName = name;
    records.insert(records.begin() + index, record);
    try {
        sheets.insert(sheets.begin() + index, std::move(sheet));
    } catch (...) {
        records.erase(records.begin() + index);
        throw;
    }
    SheetImplT* created = sheets[index].get();
    // Old sheet i moves to i + 1 from index on; for 3 sheets and an insert at 1, this gives 0→0,
    // 1→2, 2→3.
    std::vector<int> moved(sheets.size() - 1);
    for (size_t i = 0; i < moved.size(); ++i)
        moved[i] = static_cast<int>(i) < index ? static_cast<int>(i) : static_cast<int>(i) + 1;
    remapSheetReferences(moved);
    // The first sheet becomes active, and inserting at or before the active sheet shifts it up by
    // one. So the new sheet ends up selected only when it is the book's only sheet.
    if (sheets.size() == 1) {
        active = 0;
    } else if (index <= active) {
        ++active;
    }
    created->setSelected(static_cast<int>(index) == active);
    return created;
}

ISheetT<wchar_t>* BookImplT::addSheet(const wchar_t* name, ISheetT<wchar_t>* initSheet) {
    return message_.guard<ISheetT<wchar_t>*>(nullptr, [&]() -> ISheetT<wchar_t>* {
        // Appending uses sheetCount(), which is only the right position while the two lists have
        // the same size.
        if (contents_.boundSheets.size() != contents_.sheets.size())
            throw qrerror("integrity error: _boundSheets.size() != _sheets.size()");
        return insertSheet(sheetCount(), name, initSheet);
    });
}

ISheetT<wchar_t>* BookImplT::insertSheet(int index, const wchar_t* name, ISheetT<wchar_t>* initSheet) {
    return message_.guard<ISheetT<wchar_t>*>(nullptr, [&]() -> ISheetT<wchar_t>* {
        // index may equal the count, which appends.
        if (index < 0 || index > sheetCount()) throw qrerror("index is out of range");
        bool cut = false;
        // The predicate reports a name as taken, and `cut` comes back set when the name had to be
        // shortened. The warning is set only after the sheet exists.
        const std::wstring sheetName = acceptSheetName(
            name, "sheet name can't be 0", [&](const std::wstring& n) { return !nameIsFree(n, nullptr); }, cut);
        SheetImplT* sheet = createSheet(index, sheetName, initSheet);
        if (cut) message_.set(kSheetNameCutWarning);
        return sheet;
    });
}

ISheetT<wchar_t>* BookImplT::getSheet(int index) {
    return message_.guard<ISheetT<wchar_t>*>(nullptr, [&]() -> ISheetT<wchar_t>* {
        if (index < 0 || index >= static_cast<int>(contents_.sheets.size())) throw qrerror("index is out of range");
        return contents_.sheets[index].get();
    });
}

const wchar_t* BookImplT::getSheetName(int index) {
    return message_.guard<const wchar_t*>(nullptr, [&]() -> const wchar_t* {
        if (index < 0 || index >= static_cast<int>(contents_.boundSheets.size()))
            throw qrerror("index is out of range");
        // The returned pointer stays valid until the next call that returns text through
        // stringResult_.
        stringResult_ = contents_.boundSheets[index].stName;
        return stringResult_.c_str();
    });
}

int BookImplT::sheetType(int index) {
    return message_.guard(static_cast<int>(SheetTypeUnknown), [&] {
        if (index < 0 || index >= static_cast<int>(contents_.boundSheets.size()))
            throw qrerror("index is out of range");
        // Sheet type 0 is a worksheet, 2 is a chart, and anything else is unknown.
        switch (contents_.boundSheets[index].dt) {
            case 0: return static_cast<int>(SheetTypeSheet);
            case 2: return static_cast<int>(SheetTypeChart);
            default: return static_cast<int>(SheetTypeUnknown);
        }
    });
}

// dstIndex is the old position the sheet goes in front of. Equal to srcIndex or srcIndex + 1 would
// leave the order unchanged, so both are refused.
bool BookImplT::moveSheet(int srcIndex, int dstIndex) {
    return message_.guard(false, [&] {
        int count = sheetCount();
        if (srcIndex < 0 || srcIndex >= count) throw qrerror("srcIndex is out of range");
        if (dstIndex < 0 || dstIndex > count) throw qrerror("dstIndex is out of range");
        if (srcIndex == dstIndex) throw qrerror("there is no sense: srcIndex is equal to dstIndex");
        if (srcIndex == dstIndex - 1) throw qrerror("there is no sense: srcIndex is equal to dstIndex - 1");
        auto& sheets = contents_.sheets;
        auto& records = contents_.boundSheets;
        int& activeIndex = contents_.activeSheet;
        // The active sheet is tracked by pointer so its new index can be found after the move.
        SheetImplT* active = (activeIndex >= 0 && activeIndex < count) ? sheets[activeIndex].get() : nullptr;
        // Moving forward, removing the source first shifts the destination back by one. With 4
        // sheets, src 0 and dst 3 give target 2, and the map 0→2, 1→0, 2→1, 3→3.
        int target = dstIndex > srcIndex ? dstIndex - 1 : dstIndex;
        auto sheet = std::move(sheets[srcIndex]);
        BoundSheet8 record = records[srcIndex];
        sheets.erase(sheets.begin() + srcIndex);
        records.erase(records.begin() + srcIndex);
        sheets.insert(sheets.begin() + target, std::move(sheet));
        records.insert(records.begin() + target, record);
        if (active) activeIndex = sheetIndexOf(active);
        std::vector<int> moved(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            int position = i;
            if (i == srcIndex) position = target;
            else if (srcIndex < target && i > srcIndex && i <= target) position = i - 1;
            else if (target < srcIndex && i >= target && i < srcIndex) position = i + 1;
            moved[i] = position;
        }
        remapSheetReferences(moved);
        return true;
    });
}

// The last remaining sheet can't be deleted. The deleted sheet maps to -1 and later sheets move
// down by one.
bool BookImplT::delSheet(int index) {
    return message_.guard(false, [&] {
        int count = sheetCount();
        if (index < 0 || index >= count) throw qrerror("index is out of range");
        if (count == 1) throw qrerror("can't remove the last sheet in workbook");
        auto& sheets = contents_.sheets;
        auto& records = contents_.boundSheets;
        int& active = contents_.activeSheet;
        sheets.erase(sheets.begin() + index);
        records.erase(records.begin() + index);
        std::vector<int> moved(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) moved[i] = i < index ? i : (i == index ? -1 : i - 1);
        remapSheetReferences(moved);
        // With 3 sheets: deleting 0 while 2 is active gives active 1. Deleting the active sheet 2
        // also gives 1. Deleting the active sheet 1 keeps 1, which is now the old sheet 2.
        // Selection is then reset so only the active sheet is selected.
        if (active > index || active >= count - 1) --active;
        if (active < 0) active = 0;
        for (int i = 0; i < sheetCount(); ++i) sheets[i]->setSelected(i == active);
        return true;
    });
}

int BookImplT::sheetCount() {
    message_.ok();
    // A book read for information has sheet records but no sheet objects.
    return static_cast<int>(contents_.sheets.empty() ? contents_.boundSheets.size() : contents_.sheets.size());
}

int BookImplT::sheetIndexOf(const SheetImplT* sheet) const {
    for (size_t i = 0; i < contents_.sheets.size(); ++i) {
        if (contents_.sheets[i].get() == sheet) return static_cast<int>(i);
    }
    return -1;
}

// Sheets are skipped by position through the parallel list, so `except` only matches sheets that
// have objects.
bool BookImplT::nameIsFree(const std::wstring& name, const SheetImplT* except) const {
    const auto& records = contents_.boundSheets;
    const auto& sheets = contents_.sheets;
    for (size_t i = 0; i < records.size(); ++i) {
        if (i < sheets.size() && sheets[i].get() == except) continue;
        if (sameSheetName(records[i].stName, name)) return false;
    }
    return true;
}

// A sheet not found in this book, or one that is itself hidden, gives false.
bool BookImplT::isLastVisibleSheet(const SheetImplT* sheet) const {
    const auto& records = contents_.boundSheets;
    int index = sheetIndexOf(sheet);
    if (index < 0 || records[index].hsState != SheetStateVisible) return false;
    for (size_t i = 0; i < records.size(); ++i) {
        if (static_cast<int>(i) != index && records[i].hsState == SheetStateVisible) return false;
    }
    return true;
}

int BookImplT::activeSheet() {
    message_.ok();
    return contents_.activeSheet;
}

void BookImplT::setActiveSheet(int index) {
    message_.guardVoid([&] {
        // The range is checked against the sheet objects, so a book read for information only
        // refuses any index.
        if (index < 0 || index >= static_cast<int>(contents_.sheets.size())) throw qrerror("index is out of range");
        contents_.activeSheet = index;
        auto& sheets = contents_.sheets;
        for (size_t i = 0; i < sheets.size(); ++i) sheets[i]->setSelected(static_cast<int>(i) == index);
    });
}

// ---- Formats and fonts ----

IFormatT<wchar_t>* BookImplT::addFormat(IFormatT<wchar_t>* initFormat) {
    // Every new format gets protection 1 before any copy replaces it.
    return message_.guard<IFormatT<wchar_t>*>(nullptr, [&]() -> IFormatT<wchar_t>* {
        FormatImplT* format = appendFormat();
        format->protection = 1;
        if (!initFormat) return format;
        // Colours copy as stored: both books read palette indexes for the duration.
        PaletteModeScope sourceMode(dynamic_cast<IFormatPrivate<wchar_t>*>(initFormat));
        PaletteModeScope ownMode(this);
        format->copyFrom(*initFormat);
        message_.ok();
        return format;
    });
}

// A null source leaves the new font with its default settings.
FontImplT* BookImplT::addFontCopy(IFontT<wchar_t>* source) {
    FontImplT* font = appendFont();
    if (source) font->copyFrom(*source);
    return font;
}

IFontT<wchar_t>* BookImplT::addFont(IFontT<wchar_t>* initFont) {
    return message_.guard<IFontT<wchar_t>*>(nullptr, [&]() -> IFontT<wchar_t>* {
        FontImplT* font = addFontCopy(initFont);
        message_.ok();
        return font;
    });
}

int BookImplT::addCustomNumFormat(const wchar_t* customNumFormat) {
    return message_.guard(0, [&] {
        if (!customNumFormat) throw qrerror("custom number format can't be 0");
        // Ids start at kFirstBinaryCustomNumFormat; 0 from the registry means it is full.
        int id = contents_.numFormats.add(customNumFormat, kFirstBinaryCustomNumFormat);
        if (id == 0) throw qrerror("maximum number of custom formats is exceeded");
        return id;
    });
}

const wchar_t* BookImplT::customNumFormat(int fmt) {
    return message_.guard<const wchar_t*>(nullptr, [&]() -> const wchar_t* {
        const std::wstring* text = contents_.numFormats.find(fmt);
        if (!text) throw qrerror("custom number format not found");
        stringResult_ = *text;
        return stringResult_.c_str();
    });
}

IFormatT<wchar_t>* BookImplT::format(int index) {
    return message_.guard<IFormatT<wchar_t>*>(nullptr, [&]() -> IFormatT<wchar_t>* {
        if (index < 0 || index >= static_cast<int>(contents_.formats.size())) throw qrerror("index is out of range");
        return contents_.formats[index].get();
    });
}

int BookImplT::formatSize() {
    message_.ok();
    return static_cast<int>(contents_.formats.size());
}

IFontT<wchar_t>* BookImplT::font(int index) {
    return message_.guard<IFontT<wchar_t>*>(nullptr, [&]() -> IFontT<wchar_t>* {
        if (index < 0 || index >= static_cast<int>(contents_.fonts.size())) throw qrerror("index is out of range");
        return contents_.fonts[index].get();
    });
}

int BookImplT::fontSize() {
    message_.ok();
    return static_cast<int>(contents_.fonts.size());
}

// File indexes skip 4, so file 3 is position 3, file 5 is position 4, and file 4 gives null.
// fileIndexForPosition is the inverse.
FontImplT* BookImplT::fontByFileIndex(int fileIndex) {
    if (fileIndex == 4 || fileIndex < 0) return nullptr;
    int position = fileIndex < 4 ? fileIndex : fileIndex - 1;
    if (position >= static_cast<int>(contents_.fonts.size())) return nullptr;
    return contents_.fonts[position].get();
}

int BookImplT::fileIndexOfFont(const IFontT<wchar_t>* font) const {
    for (size_t i = 0; i < contents_.fonts.size(); ++i) {
        if (static_cast<const IFontT<wchar_t>*>(contents_.fonts[i].get()) == font)
            return fileIndexForPosition(static_cast<int>(i));
    }
    return -1;
}

// A map lookup, so pointers from other books or already removed formats give -1.
int BookImplT::xfIndexOf(const IFormatT<wchar_t>* format) const {
    auto found = xfIndexes_.find(format);
    return found == xfIndexes_.end() ? -1 : found->second;
}

FormatImplT* BookImplT::formatAt(int xfIndex) {
    if (xfIndex < 0 || xfIndex >= static_cast<int>(contents_.formats.size())) return nullptr;
    return contents_.formats[xfIndex].get();
}

// Font 0 is the book's default font; its name comes back through stringResult_.
const wchar_t* BookImplT::defaultFont(int* fontSize) {
    return message_.guard<const wchar_t*>(nullptr, [&]() -> const wchar_t* {
        if (contents_.fonts.empty()) throw qrerror("fonts is empty");
        if (fontSize) *fontSize = contents_.fonts[0]->size();
        stringResult_ = contents_.fonts[0]->fontName;
        return stringResult_.c_str();
    });
}

// A null fontName keeps the name, but the size is always set. The measurer is updated because the
// default font is the unit of column widths.
void BookImplT::setDefaultFont(const wchar_t* fontName, int fontSize) {
    message_.guardVoid([&] {
        if (contents_.fonts.empty()) throw qrerror("fonts is empty");
        if (fontName) contents_.fonts[0]->fontName = fontName;
        contents_.fonts[0]->setSize(fontSize);
        measureDefaultFont();
    });
}

// ---- Dates and colours ----

double BookImplT::datePack(int year, int month, int day, int hour, int min, int sec, int msec) {
    message_.ok();
    return quire::datePack(contents_.date1904, year, month, day, hour, min, sec, msec);
}

// On failure this returns false without touching message_.
bool BookImplT::dateUnpack(double value, int* year, int* month, int* day, int* hour, int* min, int* sec, int* msec) {
    if (!quire::dateUnpack(contents_.date1904, value, year, month, day, hour, min, sec, msec)) return false;
    message_.ok();
    return true;
}

// An exact match is reused first. Otherwise the first entry not yet used since the last reset is
// overwritten. Both results are entry + kPaletteFirstIndex, so a match at entry 3 returns 3 +
// kPaletteFirstIndex. The palette is flagged as changed even when no entry is free.
int BookImplT::colorPack(int red, int green, int blue) {
    message_.ok();
    contents_.palette.changed = true;
    uint32_t wanted = packRgbWord(red, green, blue);
    for (int i = 0; i < kPaletteSize; ++i) {
        if (contents_.palette.colors[i] == wanted) {
            paletteInUse_[i] = true;
            return i + kPaletteFirstIndex;
        }
    }
    for (int i = 0; i < kPaletteSize; ++i) {
        if (!paletteInUse_[i]) {
            contents_.palette.colors[i] = wanted;
            paletteInUse_[i] = true;
            return i + kPaletteFirstIndex;
        }
    }
    message_.set("no free color index, limit is reached for xls format");
    return ColorAuto;
}

// color maps back to entry color - kPaletteFirstIndex. Red is the low byte of the stored word,
// then green, then blue. Out of range sets a message and leaves the outputs unchanged.
void BookImplT::colorUnpack(int color, int* red, int* green, int* blue) {
    int entry = color - kPaletteFirstIndex;
    if (entry < 0 || entry >= kPaletteSize) {
        message_.set("invalid vector<T> subscript");
        return;
    }
    uint32_t word = contents_.palette.colors[entry];
    if (red) *red = static_cast<int>(word & 0xFF);
    if (green) *green = static_cast<int>((word >> 8) & 0xFF);
    if (blue) *blue = static_cast<int>((word >> 16) & 0xFF);
    message_.ok();
}

// ---- Pictures ----

int BookImplT::pictureSize() {
    message_.ok();
    return static_cast<int>(contents_.drawingGroup.pictures().size());
}

// The returned pointer points into the stored picture, so it lives as long as the drawing group
// keeps it.
int BookImplT::getPicture(int index, const char** data, unsigned* size) {
    return message_.guard(static_cast<int>(PictureTypeError), [&] {
        const auto& pictures = contents_.drawingGroup.pictures();
        if (index < 0 || index >= static_cast<int>(pictures.size())) throw qrerror("index is out of range");
        const xls::StoredPicture& picture = pictures[static_cast<size_t>(index)];
        if (picture.type == PictureTypeError) throw qrerror("unknown picture format");
        if (data) *data = picture.bytes.data();
        if (size) *size = static_cast<unsigned>(picture.bytes.size());
        return picture.type;
    });
}

// The file is read whole and handed to addPicture2, which copies the bytes into a vector before
// FileBytes releases them.
int BookImplT::addPicture(const wchar_t* fileName) {
    return message_.guard(-1, [&] {
        if (!fileName) throw qrerror("file name can't be 0");
        FileBytes bytes(narrowFileName(fileName), "can't open file");
        if (bytes.size() == 0) throw qrerror("picture is empty");
        return addPicture2(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
    });
}

// The store takes PNG, JPEG, bitmaps and both kinds of metafile; other images are refused.
int BookImplT::addPicture2(const char* data, unsigned size) {
    return message_.guard(-1, [&] {
        if (!data || size == 0) throw qrerror("picture is empty");
        // Data of fewer than 5 bytes, or a type for which blipTypeOf gives 0, is refused.
        const int type = detectPictureType(reinterpret_cast<const unsigned char*>(data), size);
        if (size < 5 || xls::blipTypeOf(type) == 0) throw qrerror("unknown picture format");
        return contents_.drawingGroup.addPicture(type, std::vector<char>(data, data + size));
    });
}

// Linked pictures always fail with -1 in this format.
int BookImplT::addPictureAsLink(const wchar_t*, bool) {
    message_.set("function is not supported for xls files");
    return -1;
}

// ---- Book-wide settings ----

bool BookImplT::refR1C1() {
    message_.ok();
    // When sheets exist, the first sheet's mode wins over the book flag.
    return contents_.sheets.empty() ? refR1C1_ : contents_.sheets[0]->refR1C1();
}

void BookImplT::setRefR1C1(bool refR1C1) {
    message_.ok();
    refR1C1_ = refR1C1;
    // The flag is stored and also pushed to every existing sheet.
    for (auto& sheet : contents_.sheets) sheet->setRefR1C1Mode(refR1C1);
}

int BookImplT::version() {
    message_.ok();
    return kLibraryVersion;
}

int BookImplT::biffVersion() {
    message_.ok();
    return contents_.biffVersion;
}

bool BookImplT::isDate1904() {
    message_.ok();
    return contents_.date1904;
}

void BookImplT::setDate1904(bool date1904) {
    message_.ok();
    contents_.date1904 = date1904;
}

bool BookImplT::isTemplate() {
    message_.ok();
    return contents_.isTemplate;
}

void BookImplT::setTemplate(bool tmpl) {
    message_.ok();
    contents_.isTemplate = tmpl;
}

// An exception from applyLocale turns into false. locale_ drives the file name conversion and the
// list separator.
bool BookImplT::setLocale(const char* locale) {
    return message_.guard(false, [&] {
        applyLocale(locale_, locale);
        return true;
    });
}

// The object deletes itself, so it must not be used after this call.
void BookImplT::release() { delete this; }

}  // namespace quire
