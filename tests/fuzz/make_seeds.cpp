// Writes the seed corpus of every fuzz target:
//
//   fuzz_seeds OUT_DIR [SHARED_CORPUS_DIR]
//
// OUT_DIR/<target>/ receives books made through our own C interface (both kinds, from a
// single number to every feature that a book can carry), the containers, streams, parts,
// formulas, number formats and addresses taken from them, and hand-made documents for corners
// that our writers never produce. With a corpus directory, a spread of its real workbooks
// (and their streams, parts, formulas and token arrays) is added, within size limits that
// keep a fuzzing run quick to start.
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/text_codec.h"
#include "fake_book.h"
#include "quire.h"
#include "lmx/xml_scanner.h"
#include "xls/compound_file.h"
#include "xls/formula/formula_compiler.h"
#include "xls/record_reader.h"
#include "zip/ZipReader.h"
#include "zip/ZipWriter.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// --- Output ------------------------------------------------------------------------------

class SeedWriter {
public:
    // Directories under root_ are created only on the first put for each target.
    explicit SeedWriter(fs::path root) : root_(std::move(root)) {}

    // Writes one seed; a name of "" names it by its content. Returns false for a duplicate.
    bool put(const std::string& target, std::string name, const void* data, size_t size) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        const uint64_t hash = fnv1a(bytes, size);
        // Duplicates are detected per target by the 64-bit content hash alone. The same bytes can
        // still be written once under each target, and a rejected duplicate adds nothing to
        // counts_.
        if (!seen_[target].insert(hash).second) return false;
        // Content-named seeds take the hash as 16 hex digits, so a rerun writes the same file
        // names.
        if (name.empty()) {
            char hex[20];
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
            name = hex;
        }
        const fs::path dir = root_ / target;
        fs::create_directories(dir);
        // The stream opens without std::ios::app, so a file of the same name is truncated and
        // replaced.
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        // counts_ grows only for seeds that were actually written; Collector reads it through
        // count() to cap each target.
        ++counts_[target];
        return true;
    }
    bool put(const std::string& target, const std::string& name, const std::string& text) {
        return put(target, name, text.data(), text.size());
    }
    bool put(const std::string& target, const std::string& name, const Bytes& bytes) {
        return put(target, name, bytes.data(), bytes.size());
    }
    // find is used instead of operator[], so asking about an unused target returns 0 without
    // adding an entry.
    size_t count(const std::string& target) const {
        const auto found = counts_.find(target);
        return found == counts_.end() ? 0 : found->second;
    }
    const std::map<std::string, size_t>& counts() const { return counts_; }

private:
    static uint64_t fnv1a(const uint8_t* data, size_t size) {
        uint64_t hash = 1469598103934665603ull;
        // Each byte is xored in and then multiplied; the unsigned 64-bit product wraps by
        // definition.
        for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
        return hash;
    }

    fs::path root_;
    // One set of hashes per target name, filled by put.
    std::map<std::string, std::set<uint64_t>> seen_;
    std::map<std::string, size_t> counts_;
};

// --- Books through the C interface -------------------------------------------------------

// A 2x2 RGB picture, for the drawing layers.
Bytes tinyPng() {
    // Writes one PNG chunk: its data length big-endian, then type and data, then the CRC-32 of
    // type plus data. The length excludes the four type bytes.
    auto chunk = [](Bytes& out, const char* type, const Bytes& data) {
        const uint32_t length = static_cast<uint32_t>(data.size());
        // The shifts 24, 16, 8 and 0 emit the most significant byte first.
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(length >> shift));
        Bytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        // Starting from 0 gives a fresh CRC over this chunk's body only.
        const uint32_t crc = static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(crc >> shift));
    };
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    chunk(png, "IHDR", {0, 0, 0, 2, 0, 0, 0, 2, 8, 2, 0, 0, 0});
    // 14 bytes: for the 2x2 8-bit RGB image declared in IHDR, PNG expects each of the 2 rows to be
    // one filter byte plus 2 × 3 pixel bytes, so 2 × 7 = 14.
    const Bytes raw = {0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255};
    // compressBound gives the worst-case output size, so compress has room. packedSize goes in as
    // the capacity and comes back as the length actually written.
    Bytes packed(compressBound(static_cast<uLong>(raw.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    // Trimming to the written length keeps unused buffer bytes out of the IDAT chunk.
    packed.resize(packedSize);
    chunk(png, "IDAT", packed);
    // An empty body gives length 0 and a CRC over the type alone.
    chunk(png, "IEND", {});
    return png;
}

// The smallest book: one sheet with one number.
void fillTiny(BookHandle book) {
    SheetHandle sheet = qrBookAddSheetW(book, L"Sheet1", nullptr);
    qrSheetWriteNumW(sheet, 0, 0, 42, nullptr);
}

// One cell of each value kind, plus formulas with numeric, string and boolean cached results and a
// reference to a second sheet with a distant cell.
void fillCells(BookHandle book) {
    SheetHandle sheet = qrBookAddSheetW(book, L"Cells", nullptr);
    FormatHandle date = qrBookAddFormatW(book, nullptr);
    qrFormatSetNumFormatW(date, NumformatDate);
    qrSheetWriteNumW(sheet, 0, 0, 1234.5, nullptr);
    // Mixes Latin, CJK and U+1F600, which lies beyond the Basic Multilingual Plane and takes a
    // surrogate pair in UTF-16.
    qrSheetWriteStrW(sheet, 0, 1, L"text \u00e9\u4e2d\U0001F600", nullptr);
    qrSheetWriteBoolW(sheet, 0, 2, 1, nullptr);
    qrSheetWriteErrorW(sheet, 0, 3, ErrorTypeDiv0, nullptr);
    qrSheetWriteBlankW(sheet, 0, 4, date);
    // 2024-02-29 is a leap day; the serial comes from the book's own date packing.
    qrSheetWriteNumW(sheet, 1, 0, qrBookDatePackW(book, 2024, 2, 29, 13, 30, 0, 0), date);
    qrSheetWriteNumW(sheet, 1, 1, -0.000001, nullptr);
    qrSheetWriteNumW(sheet, 1, 2, 123456789, nullptr);
    qrSheetWriteFormulaW(sheet, 2, 0, L"SUM(A1:B2)*2", nullptr);
    qrSheetWriteFormulaNumW(sheet, 2, 1, L"IF(A1>0,A1,-A1)", 1234.5, nullptr);
    qrSheetWriteFormulaStrW(sheet, 2, 2, L"CONCATENATE(\"a\",B1)", L"atext", nullptr);
    qrSheetWriteFormulaBoolW(sheet, 2, 3, L"AND(C1,TRUE)", 1, nullptr);
    qrSheetWriteFormulaW(sheet, 2, 4, L"Other!A1+VLOOKUP(A1,$A$1:$C$3,2,FALSE)", nullptr);
    SheetHandle other = qrBookAddSheetW(book, L"Other", nullptr);
    qrSheetWriteStrW(other, 0, 0, L"second", nullptr);
    qrSheetWriteNumW(other, 1000, 200, 7, nullptr);  // far from the first cell
}

void fillStrings(BookHandle book) {
    SheetHandle sheet = qrBookAddSheetW(book, L"Strings", nullptr);
    // Enough text to spread the shared strings over CONTINUE records.
    for (int row = 0; row < 120; ++row) {
        std::wstring text = L"row " + std::to_wstring(row) + L" ";
        // The padding length cycles through 0, 40, … 240 characters with row % 7. Odd rows pad
        // with 'x', even rows with U+0416, so text above U+00FF alternates with plain ASCII; row
        // 6, for example, gets 240 copies of U+0416.
        text.append(static_cast<size_t>(row % 7) * 40, row % 2 ? L'x' : L'\u0416');
        qrSheetWriteStrW(sheet, row, 0, text.c_str(), nullptr);
        qrSheetWriteStrW(sheet, row, 1, L"same", nullptr);
    }
    // 9000 characters is more than the 8224-byte record data limit of BIFF8, so this one string
    // cannot fit in a single record of the binary book.
    qrSheetWriteStrW(sheet, 0, 2, std::wstring(9000, L'L').c_str(), nullptr);
}

// The xml flag changes only the autofilter block; every other feature is written the same way for
// both kinds of book.
void fillRich(BookHandle book, bool xml) {
    SheetHandle sales = qrBookAddSheetW(book, L"Sales", nullptr);
    // The space and the ampersand force quoting in formulas, as in 'Notes & more'!A1 below, and
    // escaping in XML.
    SheetHandle notes = qrBookAddSheetW(book, L"Notes & more", nullptr);
    SheetHandle hidden = qrBookAddSheetW(book, L"Hidden", nullptr);

    FontHandle font = qrBookAddFontW(book, nullptr);
    qrFontSetBoldW(font, 1);
    qrFontSetItalicW(font, 1);
    qrFontSetColorW(font, ColorRed);
    qrFontSetNameW(font, L"Liberation Serif");
    qrFontSetSizeW(font, 14);
    qrFontSetUnderlineW(font, 1);
    FormatHandle heading = qrBookAddFormatW(book, nullptr);
    qrFormatSetFontW(heading, font);
    qrFormatSetFillPatternW(heading, FillPatternSolid);
    qrFormatSetPatternForegroundColorW(heading, ColorLightyellow);
    qrFormatSetBorderW(heading, BorderStyleThin);
    qrFormatSetBorderColorW(heading, ColorBlue);
    qrFormatSetAlignHW(heading, 2);
    qrFormatSetWrapW(heading, 1);
    qrFormatSetRotationW(heading, 45);
    FormatHandle money = qrBookAddFormatW(book, nullptr);
    // A custom format with a literal and a colored negative section, which also feeds the
    // number-format seeds taken from books.
    qrFormatSetNumFormatW(money, qrBookAddCustomNumFormatW(book, L"#,##0.00 \"EUR\";[Red]-#,##0.00"));
    FormatHandle when = qrBookAddFormatW(book, nullptr);
    qrFormatSetNumFormatW(when, qrBookAddCustomNumFormatW(book, L"yyyy-mm-dd hh:mm:ss"));

    qrSheetWriteStrW(sales, 0, 0, L"Item", heading);
    qrSheetWriteStrW(sales, 0, 1, L"Amount", heading);
    qrSheetWriteStrW(sales, 0, 2, L"When", heading);
    for (int row = 1; row < 12; ++row) {
        qrSheetWriteStrW(sales, row, 0, (L"item " + std::to_wstring(row)).c_str(), nullptr);
        qrSheetWriteNumW(sales, row, 1, row * 10.25, money);
        qrSheetWriteNumW(sales, row, 2, 45000 + row * 0.5, when);
    }
    qrSheetWriteFormulaW(sales, 12, 1, L"SUM(B2:B12)", money);
    qrSheetWriteFormulaW(sales, 12, 2, L"MAX(C2:C12)-MIN(C2:C12)", nullptr);
    qrSheetWriteCommentW(sales, 1, 0, L"first item", L"fuzz", 100, 60);
    {
        // A picture for the binary book's store and drawing (a PNG header is all the store reads).
        static const char png[] = "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x04\0\0\0\x04\x08\x02\0\0\0";
        // A negative index means the picture was refused, so it is not placed.
        const int picture = qrBookAddPicture2W(book, png, sizeof png - 1);
        if (picture >= 0) qrSheetSetPicture2W(sales, 3, 4, picture, 40, 30, 2, 2, 0);
    }
    qrSheetSetColW(sales, 0, 2, 16.5, nullptr, 0);
    qrSheetSetRowW(sales, 0, 24, heading, 0);
    qrSheetSetMergeW(sales, 14, 15, 0, 2);
    qrSheetWriteStrW(sales, 14, 0, L"merged", nullptr);
    // Three link forms: an absolute URL with a query, a relative file path with a sheet location,
    // and a location inside this book.
    qrSheetAddHyperlinkW(sales, L"https://example.com/a?b=c&d", 16, 16, 0, 0);
    qrSheetAddHyperlinkW(sales, L"..\\other.xls#Sheet1!B2", 17, 18, 0, 1);
    qrSheetAddHyperlinkW(sales, L"#'Notes & more'!A1", 19, 19, 0, 0);
    qrSheetAddIgnoredErrorW(sales, 1, 1, 11, 1, IgnoreErrorNumberStoredAsText);
    // The name Amounts is used by the formula on the Notes sheet.
    qrSheetSetNamedRangeW(sales, L"Amounts", 1, 11, 1, 1);
    qrSheetSetHorPageBreakW(sales, 12, 1);
    qrSheetSetVerPageBreakW(sales, 2, 1);
    qrSheetSplitW(sales, 1, 0);
    qrSheetGroupRowsW(sales, 2, 5, 0);
    qrSheetSetPrintAreaW(sales, 0, 12, 0, 2);
    qrSheetSetPrintRepeatRowsW(sales, 0, 0);
    qrSheetSetHeaderW(sales, L"&CSales &D", 0.5);
    qrSheetSetFooterW(sales, L"&RPage &P of &N", 0.5);
    qrSheetSetLandscapeW(sales, 1);
    qrSheetSetPaperW(sales, PaperA4);
    qrSheetSetZoomW(sales, 125);
    qrSheetSetMarginLeftW(sales, 1.25);
    qrSheetSetPrintFitW(sales, 1, 0);
    qrSheetSetTabColorW(sales, ColorGreen);
    qrSheetAddDataValidationW(sales, ValidationTypeWhole, ValidationOpBetween, 1, 11, 3, 3, L"1", L"10");
    const Bytes png = tinyPng();
    const int picture =
        qrBookAddPicture2W(book, reinterpret_cast<const char*>(png.data()), static_cast<unsigned>(png.size()));
    if (picture >= 0) qrSheetSetPictureW(sales, 3, 4, picture, 1.0, 0, 0, 0);
    // Only the XML book gets an autofilter; each handle is tested before use.
    if (xml) {
        if (AutoFilterHandle filter = qrSheetAutoFilterW(sales)) {
            qrAutoFilterSetRefW(filter, 0, 11, 0, 2);
            if (FilterColumnHandle column = qrAutoFilterColumnW(filter, 1))
                qrFilterColumnSetCustomFilterExW(column, OperatorGreaterThan, L"20", OperatorLessThan, L"80", 1);
            if (FilterColumnHandle column = qrAutoFilterColumnW(filter, 0)) qrFilterColumnAddFilterW(column, L"item 3");
        }
    }

    qrSheetWriteStrW(notes, 0, 0, L"<xml> & \"quotes\" 'apos' \u00a0\t tab", nullptr);
    qrSheetWriteFormulaW(notes, 1, 0, L"'Notes & more'!A1&Sales!A2", nullptr);
    qrSheetWriteFormulaW(notes, 2, 0, L"Amounts*2", nullptr);
    // Protection with a password and a combination of permission flags.
    qrSheetSetProtectExW(notes, 1, L"secret", ProtectSelLockedCells | ProtectSelUnlockedCells | ProtectSort);
    qrSheetSetHiddenW(hidden, SheetStateHidden);
    qrSheetWriteNumW(hidden, 0, 0, 1, nullptr);
    qrBookSetActiveSheetW(book, 1);
}

// The saved bytes are copied at once, because makeBooks releases the book right after this call.
bool saveBook(BookHandle book, Bytes& out) {
    const char* data = nullptr;
    unsigned size = 0;
    if (!qrBookSaveRawW(book, &data, &size)) {
        std::fprintf(stderr, "fuzz_seeds: saving failed: %s\n", qrBookErrorMessageW(book));
        return false;
    }
    out.assign(data, data + size);
    return true;
}

// Recipe name and saved bytes, kept in one list per file format.
struct MadeBooks {
    std::vector<std::pair<std::string, Bytes>> xls, xlsx;
};

MadeBooks makeBooks() {
    MadeBooks made;
    // Lambdas without captures convert to this function pointer, which adapts the one-argument
    // fills to the two-argument form that fillRich has.
    struct Recipe {
        const char* name;
        void (*fill)(BookHandle, bool);
    };
    const Recipe recipes[] = {
        {"tiny", [](BookHandle b, bool) { fillTiny(b); }},
        {"cells", [](BookHandle b, bool) { fillCells(b); }},
        {"strings", [](BookHandle b, bool) { fillStrings(b); }},
        {"rich", fillRich},
    };
    for (const Recipe& recipe : recipes) {
        // Each recipe is saved in both formats, so four recipes give up to eight books.
        for (const bool xml : {false, true}) {
            BookHandle book = xml ? qrCreateXMLBookCW() : qrCreateBookCW();
            recipe.fill(book, xml);
            Bytes bytes;
            // A failed save is reported inside saveBook and skipped, but the book is still
            // released.
            if (saveBook(book, bytes)) (xml ? made.xlsx : made.xls).emplace_back(recipe.name, std::move(bytes));
            qrBookReleaseW(book);
        }
    }
    return made;
}

// --- What the books contain ------------------------------------------------------------------

bool workbookStream(const Bytes& file, Bytes& stream) {
    // Any exception while opening means the bytes are not a usable container; the caller then
    // skips the stream-based seeds.
    try {
        quire::xls::CompoundFile container;
        container.openView(file.data(), file.size());
        stream = container.takeWorkbookStream();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The token arrays of the FORMULA records of a workbook stream, as the printer target reads
// them: an options byte (sheet 0, no cell), then the CellParsedFormula.
std::vector<Bytes> formulaTokens(const Bytes& stream) {
    std::vector<Bytes> found;
    try {
        quire::xls::RecordReader reader(stream);
        quire::xls::Record record;
        while (reader.next(record)) {
            // 2 + 2 + 2 bytes for rw, col and ixfe, 8 for the value, 2 for flags and 4 for chn add
            // up to 20.
            constexpr size_t kParsedFormulaAt = 20;  // rw, col, ixfe, value, flags, chn
            // At least 2 bytes past the offset are required, so the cce field of the
            // CellParsedFormula is present.
            if (record.type != 0x0006 || record.size < kParsedFormulaAt + 2) continue;
            // Options byte 0x02 for the printer target: bit 2 sets origin.sheet to 0, while bits 1
            // and 4 stay clear, giving the comma separator and no cell origin.
            Bytes seed = {0x02};
            seed.insert(seed.end(), record.data + kParsedFormulaAt, record.data + record.size);
            found.push_back(std::move(seed));
        }
    } catch (const std::exception&) {}
    return found;
}

// The drawing group, the first sheet drawing and its notes of a workbook stream, as records
// (type, length, data) one after the other; empty when the stream has no drawing.
Bytes drawingRecords(const Bytes& stream) {
    Bytes found;
    bool sheetDrawing = false;
    try {
        quire::xls::RecordReader reader(stream);
        quire::xls::Record record;
        // last holds the type of the latest record that is not 0x003C, so a 0x003C record is
        // judged as the kind of the record it follows.
        uint16_t last = 0;
        int substream = -1;
        while (reader.next(record)) {
            if (record.type == 0x0809) ++substream;
            // Ending is tied to sheetDrawing, so a 0x000A record seen before any 0x00EC record
            // does not stop the scan.
            if (record.type == 0x000A && sheetDrawing) break;  // the end of the first sheet with a drawing
            const uint16_t kind = record.type == 0x003C ? last : record.type;
            if (record.type != 0x003C) last = record.type;
            if (kind != 0x00EB && kind != 0x00EC && kind != 0x005D && kind != 0x01B6 && kind != 0x001C) continue;
            if (kind == 0x00EC) sheetDrawing = true;
            // Each kept record goes out as little-endian type and length, two bytes each, followed
            // by its data.
            found.push_back(static_cast<uint8_t>(record.type));
            found.push_back(static_cast<uint8_t>(record.type >> 8));
            found.push_back(static_cast<uint8_t>(record.size));
            found.push_back(static_cast<uint8_t>(record.size >> 8));
            found.insert(found.end(), record.data, record.data + record.size);
        }
    } catch (const std::exception&) {}
    // Without a 0x00EC record the result is empty even if other kinds were gathered, so callers
    // can treat empty as "no sheet drawing".
    return sheetDrawing ? found : Bytes();
}

std::vector<std::pair<std::string, std::string>> zipEntries(const Bytes& file) {
    std::vector<std::pair<std::string, std::string>> entries;
    try {
        quire::zip::ZipReader reader;
        reader.setMaxInflateRatio(100);
        reader.open(file.data(), file.size());
        for (size_t i = 0; i < reader.entryCount(); ++i) {
            try {
                // Entries over 1 MiB (1 << 20 bytes) are skipped. Each entry has its own try, so
                // one failing extraction drops only that entry.
                if (reader.entrySize(i) <= (1u << 20)) entries.emplace_back(reader.entryNameUtf8(i), reader.extract(i));
            } catch (const std::exception&) {}
        }
    } catch (const std::exception&) {}
    return entries;
}

bool isXmlPart(const std::string& name) {
    auto endsWith = [&](const char* suffix) {
        const size_t n = std::strlen(suffix);
        return name.size() >= n && name.compare(name.size() - n, n, suffix) == 0;
    };
    // The suffix match is case-sensitive.
    return endsWith(".xml") || endsWith(".rels") || endsWith(".vml");
}

// The text of the <f> elements of a worksheet part.
std::vector<std::string> sheetFormulas(const std::string& part) {
    std::vector<std::string> found;
    lmx::c_xml scanner(part.data(), part.size());
    bool inFormula = false;
    std::string text;
    for (;;) {
        const lmx::xml_event event = scanner.next();
        if (event == lmx::xml_event::start_element) {
            // Every start element resets the flag and the text, so a child element inside <f> ends
            // that formula's collection.
            inFormula = scanner.local_name() == "f";
            text.clear();
        } else if (event == lmx::xml_event::text && inFormula) {
            text += scanner.text();
        } else if (event == lmx::xml_event::end_element) {
            // Empty <f> elements are skipped.
            if (inFormula && !text.empty()) found.push_back(text);
            inFormula = false;
        } else if (event != lmx::xml_event::text) {
            return found;
        }
    }
}

// Kind of a part for spreading the picks: its folder and its name without digits.
std::string partKind(const std::string& name) {
    // Removing digits maps "xl/worksheets/sheet12.xml" to "xl/worksheets/sheet.xml", so all
    // worksheets share one kind and one kXmlPartsPerKind quota.
    std::string kind;
    for (const char c : name)
        if (c < '0' || c > '9') kind += c;
    return kind;
}

// --- Hand-made inputs --------------------------------------------------------------------

const char* const kXmlDocuments[] = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<a/>",
    "<!DOCTYPE w [<!ENTITY e \"v&amp;&#x41;\"><!ENTITY f \"&e;&e;\"><!ATTLIST c t CDATA \"n\">]>"
    "<w xmlns=\"urn:w\" xmlns:r=\"urn:r\"><c r:id=\"1\">&f;&lt;&#233;</c><?pi data?><!-- c --></w>",
    "<a><![CDATA[<not markup> ]] ]]><b x='1' y=\"&apos;\"/>tail</a>",
    "<p:a xmlns:p=\"urn:p\" xml:space=\"preserve\"><p:b p:c=\"\t\n\r\"> \n </p:b></p:a>",
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe9\xe8</a>",
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a b=\"\x80\x99\"/>",
    "<a xmlns=\"urn:x\"><b xmlns=\"\"><c/></b></a>",
    "\xEF\xBB\xBF<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"1\" "
    "uniqueCount=\"1\"><si><t xml:space=\"preserve\"> x_x000D_y </t></si></sst>",
};

// Compiled against a book with the names Rate, Local and Other. An entry that fails to compile is
// still a compiler seed; only its printer seed is left out.
const wchar_t* const kFormulas[] = {
    L"1+2*3",
    L"-2^2%",
    L"\"a\"&\"b\"\"c\"",
    L"A1:B2 B1:C3",
    L"SUM((A1,B1:B2))",
    L"SUM(A:A)+SUM(1:1)",
    L"$A$1*A$2*$B3",
    L"Sheet2!A1+'My Sheet'!$B$2:C4",
    L"SUM(Sheet1:Sheet3!A1)",
    L"IF(A1>0,\"pos\",IF(A1<0,\"neg\",))",
    L"VLOOKUP(A1,$D$1:$E$20,2,FALSE)",
    L"SUM({1,2;-3,\"a\";TRUE,#N/A})",
    L"Rate*2",
    L"Local+Sheet2!Other",
    L"_xlfn.IFERROR(1/0,#DIV/0!)",
    L"MYMACRO(1,2)",
    L"INDEX(A1:C3,2,3):B5",
    L"OFFSET(A1,1,1,2,2)",
    L"NOW()-TODAY()",
    L"1E+308*10",
    L"0.1+1.5E-10",
    L"A1<>B1<=C1>=D1",
    L"CHOOSE(2,A1,B1,C1,D1,E1,F1)",
    L"SUMPRODUCT((A1:A3>1)*B1:B3)",
    L"IV65536",
    L"#REF!+#NULL!+#NUM!+#NAME?+#VALUE!",
};

const wchar_t* const kNumberFormats[] = {
    L"General",
    L"0.00",
    L"#,##0.00 \"EUR\";[Red]-#,##0.00;\"zero\";@",
    L"yyyy-mm-dd hh:mm:ss",
    L"[$-409]mmmm d, yyyy;@",
    L"[h]:mm:ss",
    L"mm:ss.000",
    L"0.00E+00",
    L"# ?/?",
    L"\"d\"0\"m\"",
    L"[Blue][>=100]0;[Red]0",
    L"_-* #,##0_-;\\-* #,##0_-;_-* \"-\"_-;_-@_-",
    L"AM/PM h",
    L"\u20ac #,##0",
    L"[DBNum1][$-804]yyyy\"\u5e74\"",
    L"@",
};

// Valid addresses mixed with out-of-range ones such as ZZZ0, whose row is 0 and whose column lies
// past XFD.
const wchar_t* const kAddresses[] = {
    L"A1", L"$A$1", L"B$7", L"$XFD1048576", L"IV65536", L"AA10", L"A1:C3", L"$A:$C", L"1:3", L"ZZZ0", L"a01",
};

// --- The shared corpus ---------------------------------------------------------------------

std::vector<fs::path> corpusFiles(const fs::path& root, const std::set<std::string>& extensions, uintmax_t maxSize) {
    std::vector<fs::path> files;
    std::error_code error;
    // The error_code overloads make a missing root or an unreadable directory end the walk quietly
    // instead of throwing.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file()) continue;
        // Extensions are lowercased before lookup, so ".XLS" matches; the set holds them with the
        // leading dot.
        std::string extension = it->path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extensions.count(extension) && it->file_size() <= maxSize) files.push_back(it->path());
    }
    // Sorting fixes the order, so spread picks the same files on every run.
    std::sort(files.begin(), files.end());
    return files;
}

// At most 'limit' of the files, spread evenly over the sorted list.
std::vector<fs::path> spread(const std::vector<fs::path>& files, size_t limit) {
    // For example, 150 files with a limit of 60 give indices i * 150 / 60 = 0, 2, 5, 7, 10, …; the
    // last one is 147.
    if (files.size() <= limit) return files;
    std::vector<fs::path> picked;
    for (size_t i = 0; i < limit; ++i) picked.push_back(files[i * files.size() / limit]);
    return picked;
}

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Limits that keep the start of a run (every seed executed once) short.
constexpr uintmax_t kMaxBookSeed = 96 * 1024;
// Applies separately to the .xls list and to the .xlsx/.xlsm list.
constexpr size_t kBooksPerKind = 60;
constexpr size_t kMaxXmlSeed = 24 * 1024;
// Counted per partKind over all books, through Collector::xmlKinds.
constexpr size_t kXmlPartsPerKind = 6;
constexpr size_t kMaxXmlSeeds = 240;
// One cap used for both formula_printer and formula_compiler. compileFormulaSeeds writes without
// checking it, so its seeds count against the corpus seeds that come later.
constexpr size_t kMaxFormulaSeeds = 300;
constexpr size_t kMaxDrawingSeed = 128 * 1024;

// xmlKinds lives as long as the Collector, so the per-kind quota spans every book it is given.
struct Collector {
    SeedWriter& seeds;
    std::map<std::string, size_t> xmlKinds;

    // An empty name, as used for corpus books, names every derived seed by its content; otherwise
    // the stream seed gets ".stream" added to the book's name.
    void binaryBook(const std::string& name, const Bytes& file) {
        seeds.put("xls_book", name, file);
        seeds.put("compound_file", name, file);
        Bytes stream;
        if (!workbookStream(file, stream)) return;
        seeds.put("record_reader", name.empty() ? "" : name + ".stream", stream);
        for (const Bytes& tokens : formulaTokens(stream))
            if (seeds.count("formula_printer") < kMaxFormulaSeeds) seeds.put("formula_printer", "", tokens);
        const Bytes drawing = drawingRecords(stream);
        if (!drawing.empty() && drawing.size() <= kMaxDrawingSeed) seeds.put("drawing", name, drawing);
    }

    void xmlBook(const std::string& name, const Bytes& file) {
        seeds.put("xlsx_book", name, file);
        seeds.put("zip", name, file);
        for (const auto& [part, bytes] : zipEntries(file)) {
            if (!isXmlPart(part) || bytes.size() > kMaxXmlSeed) continue;
            // The total is checked first, so a kind's counter grows only while room remains. It
            // grows even when put then rejects a duplicate, which still uses up one of that kind's
            // slots.
            if (seeds.count("xml") < kMaxXmlSeeds && xmlKinds[partKind(part)]++ < kXmlPartsPerKind)
                seeds.put("xml", "", bytes);
            // Formulas come only from parts whose name contains "worksheets/" and that passed the
            // XML-part and size checks above.
            if (part.find("worksheets/") != std::string::npos)
                for (const std::string& formula : sheetFormulas(bytes))
                    if (seeds.count("formula_compiler") < kMaxFormulaSeeds) seeds.put("formula_compiler", "", formula);
        }
    }
};

// Uses the same three names and scopes as the compiler target's makeBook, so these seeds resolve
// the same way there.
void compileFormulaSeeds(SeedWriter& seeds) {
    quire::xls::test::FakeBook book;
    book.addName(L"Rate");
    book.addName(L"Local", 0);
    book.addName(L"Other", 1);
    int n = 0;
    for (const wchar_t* text : kFormulas) {
        const std::string name = "api-" + std::to_string(n++);
        // Stored as UTF-8, which wideFromBytes in the target decodes back to the same wide text.
        seeds.put("formula_compiler", name, quire::toUtf8(text));
        try {
            const quire::xls::ParsedFormula formula = quire::xls::MakeFormula(text, book, 0);
            // Same options byte as in formulaTokens: sheet 0, comma separator, no cell origin.
            Bytes seed = {0x02};
            // cellParsedFormula supplies the cce, rgce, rgcb layout that the printer target splits
            // apart.
            const std::vector<uint8_t> cell = formula.cellParsedFormula();
            seed.insert(seed.end(), cell.begin(), cell.end());
            seeds.put("formula_printer", name, seed);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "fuzz_seeds: %s does not compile: %s\n", quire::toUtf8(text).c_str(), e.what());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 for a wrong number of arguments.
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT_DIR [SHARED_CORPUS_DIR]\n");
        return 2;
    }
    SeedWriter seeds(argv[1]);
    Collector collect{seeds, {}};

    const MadeBooks made = makeBooks();
    // Books made through the API come first, so their named seeds are written before the caps fill
    // with corpus seeds.
    for (const auto& [name, file] : made.xls) collect.binaryBook("api-" + name + ".xls", file);
    for (const auto& [name, file] : made.xlsx) collect.xmlBook("api-" + name + ".xlsx", file);

    {
        quire::zip::ZipWriter writer;
        writer.createInMemory();
        // Entries of 3, 3000 and 6 bytes; the last one has a non-ASCII name given through the wide
        // overload.
        writer.add("stored.txt", "abc", 3);
        const std::string text(3000, 'x');
        writer.add("dir/deflated.xml", text.data(), text.size());
        writer.add(L"name \u00e9\u4e2d.bin", "\x00\x01\x02\x03\x04\x05", 6);
        writer.close();
        const quire::zip::ZipBuffer archive = writer.takeBuffer();
        seeds.put("zip", "api-entries.zip", archive.data(), archive.size());
    }
    int n = 0;
    for (const char* document : kXmlDocuments)
        seeds.put("xml", "hand-" + std::to_string(n++) + ".xml", std::string(document));
    // The first document again in UTF-16, with its byte order mark.
    {
        const std::string ascii = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a b=\"c\">d</a>";
        // FF FE marks little-endian UTF-16; each ASCII byte followed by a zero byte is its
        // little-endian code unit.
        std::string utf16 = "\xFF\xFE";
        for (const char c : ascii) {
            utf16 += c;
            utf16 += '\0';
        }
        seeds.put("xml", "hand-utf16.xml", utf16);
    }
    compileFormulaSeeds(seeds);
    n = 0;
    for (const wchar_t* format : kNumberFormats)
        seeds.put("number_format", "api-" + std::to_string(n++), quire::toUtf8(format));
    n = 0;
    for (const wchar_t* address : kAddresses)
        seeds.put("cell_address", "api-" + std::to_string(n++), quire::toUtf8(address));

    if (argc == 3 && fs::is_directory(argv[2])) {
        const fs::path corpus = argv[2];
        // A second argument that is not a directory is ignored without a message.
        for (const fs::path& path : spread(corpusFiles(corpus, {".xls"}, kMaxBookSeed), kBooksPerKind))
            collect.binaryBook("", readFile(path));
        for (const fs::path& path : spread(corpusFiles(corpus, {".xlsx", ".xlsm"}, kMaxBookSeed), kBooksPerKind))
            collect.xmlBook("", readFile(path));
        // Every drawing of the corpus, whatever the size of its book.
        for (const fs::path& path : corpusFiles(corpus, {".xls"}, 16u << 20)) {
            Bytes stream;
            if (!workbookStream(readFile(path), stream)) continue;
            const Bytes drawing = drawingRecords(stream);
            if (!drawing.empty() && drawing.size() <= kMaxDrawingSeed) seeds.put("drawing", "", drawing);
        }
    }

    // std::map orders the report by target name, and each count covers only the seeds actually
    // written.
    for (const auto& [target, count] : seeds.counts()) std::printf("%-18s %zu seeds\n", target.c_str(), count);
    return 0;
}
