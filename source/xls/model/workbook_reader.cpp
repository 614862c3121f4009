// Loading a binary workbook: the compound file, the globals substream, then each sheet.
#include <algorithm>

#include "font_impl.h"
#include "format_impl.h"
#include "globals_records.h"
#include "name_records.h"
#include "sheet_impl.h"
#include "sheet_record_types.h"
#include "sheet_records.h"
#include "sheet_setting_records.h"
#include "style_records.h"
#include "workbook_contents.h"
#include "workbook_io.h"
#include "xls/compound_file.h"
#include "xls/directory_names.h"
#include "xls/little_endian.h"
#include "xls/record_reader.h"

namespace quire {
namespace {

using namespace GlobalsRecord;

// The single-value records of the globals. They are written back as read, whatever their
// length; Window1 and Date1904, whose values the book uses, are also read as far as they go.
const uint16_t kSingleRecords[] = {InterfaceHdr, Mms,         CodePage, Dsf,      BuiltInFnGroupCount,
                                   WinProtect,   Protect,     Password, Prot4Rev, Prot4RevPass,
                                   Window1,      Backup,      HideObj,  Date1904, CalcPrecision,
                                   RefreshAll,   BookBool,    UsesElfs, Country,  RecalcId,
                                   BookExt,      WriteAccess, RRTabId};

const uint16_t kVerbatimRecords[] = {ObProj,      ObNoMacros,       CodeName,    XfCrc,
                                     TableStyles, ClrtClient,       MtrSettings, ForceFullCalculation,
                                     Theme,       CompressPictures, Compat12};

template <size_t N>
bool listed(const uint16_t (&types)[N], uint16_t type) {
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

// Records that follow a SupBook and belong to it.
bool belongsToSupBook(uint16_t type) {
    return type == ExternName || type == 0x005A /* CRN */ || type == 0x0059 /* XCT */;
}

class GlobalsReader {
public:
    GlobalsReader(WorkbookContents& contents, BookObjectFactory& objects, xls::RecordReader& reader)
        : contents_(contents), globals_(contents.globals), objects_(objects), reader_(reader) {}
    void run();
    bool biff5() const { return biff5_; }

private:
    void readBof(const xls::Record& record);
    void dispatch(const xls::Record& record);
    void readSingle(const xls::Record& record);
    // The record's data with the data of the CONTINUE records after it.
    std::vector<uint8_t> withContinues(const xls::Record& record);

    WorkbookContents& contents_;
    WorkbookGlobals& globals_;
    BookObjectFactory& objects_;
    xls::RecordReader& reader_;
    bool biff5_ = false;
    std::vector<KeptRecord>* lastList_ = nullptr;
};

void GlobalsReader::readBof(const xls::Record& record) {
    if (record.type != Bof || record.size < 4) throw qrerror("This file format isn't supported");
    uint16_t version = xls::loadU16(record.data);
    if (version != 0x0500 && version != 0x0600) throw qrerror("This file format isn't supported");
    biff5_ = version < 0x0501;
    contents_.biffVersion = version;
    globals_.bof.assign(record.data, record.data + record.size);
}

void GlobalsReader::run() {
    xls::RecordHeader header;
    if (!reader_.readHeader(header)) throw qrerror("This file format isn't supported");
    xls::Record record;
    record.type = header.type;
    record.offset = header.offset;
    size_t remaining = header.length;
    record.data = reader_.readBytes(header.length, remaining);
    record.size = header.length;
    readBof(record);
    globals_.singles.erase(BookExt);  // a new book has none; a file may bring one
    while (reader_.readHeader(header)) {
        if (header.type == Eof) return;
        if (header.type == Sst) {
            readSharedStrings(contents_.sharedStrings, reader_, header);
            lastList_ = nullptr;
            continue;
        }
        remaining = header.length;
        record.type = header.type;
        record.offset = header.offset;
        record.data = reader_.readBytes(header.length, remaining);
        record.size = header.length;
        dispatch(record);
    }
    throw qrerror("globals EOF record not found");
}

std::vector<uint8_t> GlobalsReader::withContinues(const xls::Record& record) {
    std::vector<uint8_t> data(record.data, record.data + record.size);
    uint16_t next = 0;
    xls::Record more;
    while (reader_.peekType(next) && next == Continue && reader_.next(more))
        data.insert(data.end(), more.data, more.data + more.size);
    return data;
}

void GlobalsReader::readSingle(const xls::Record& r) {
    globals_.singles[r.type].assign(r.data, r.data + r.size);
    if (isGlobalsSetting(r.type)) readGlobalsSetting(contents_, r.type, r.data, r.size);
}

void GlobalsReader::dispatch(const xls::Record& r) {
    std::vector<KeptRecord>* keptIn = nullptr;
    auto& styles = contents_.styles;
    auto& supBooks = contents_.supBooks;
    switch (r.type) {
        case FilePass: throw qrerror("workbook is encrypted");
        case Font: {
            std::unique_ptr<FontImplT> font = objects_.makeFont();
            readFontRecord(*font, r.data, r.size, biff5_);
            contents_.fonts.push_back(std::move(font));
            break;
        }
        case Format: readFormatRecord(contents_.numFormats, r.data, r.size, biff5_); break;
        case Xf: {
            std::unique_ptr<FormatImplT> format = objects_.makeFormat();
            readXfRecord(*format, r.data, r.size, biff5_);
            contents_.formats.push_back(std::move(format));
            break;
        }
        case Style: styles.push_back(readStyleRecord(r.data, r.size, biff5_)); break;
        case StyleExt:
            if (styles.empty()) throw qrerror("StyleExt: unexpected record");
            styles.back().extensions.push_back(keptCopy(r));
            keptIn = &styles.back().extensions;
            break;
        case XfExt:
            globals_.xfExt.push_back(keptCopy(r));
            keptIn = &globals_.xfExt;
            break;
        case Palette: readPaletteRecord(contents_.palette, r.data, r.size); break;
        case GlobalsRecord::BoundSheet8:
            contents_.boundSheets.push_back(readBoundSheetRecord(r.data, r.size, biff5_));
            break;
        case ExtSst: break;  // rebuilt with the string table
        case MsoDrawingGroup:
            globals_.drawingGroup.push_back(keptCopy(r));
            keptIn = &globals_.drawingGroup;
            break;
        case HfPicture:
            globals_.hfPictures.push_back(keptCopy(r));
            keptIn = &globals_.hfPictures;
            break;
        case Template: contents_.isTemplate = true; break;
        case InterfaceEnd:
            // Marks the end of the interface records; one with data we do not know goes back as read.
            if (r.size != 0 && r.size != 2) globals_.singles[InterfaceEnd].assign(r.data, r.data + r.size);
            break;
        case Excel9File:
            if (r.size == 0) break;  // a marker, written by the application that saved last
            globals_.others.push_back(keptCopy(r));
            keptIn = &globals_.others;
            break;
        case Continue:
            if (lastList_) lastList_->push_back(keptCopy(r));
            return;
        case Lbl:
        case ExternSheet: {
            if (biff5_) break;  // the older layouts would be wrong in the file we write
            std::vector<uint8_t> data = withContinues(r);
            if (r.type == Lbl) contents_.names.push_back(readLblRecord(data.data(), data.size()));
            else contents_.externSheets = readExternSheetRecord(data.data(), data.size());
            break;
        }
        case SupBook:
            if (biff5_) break;
            supBooks.emplace_back();
            supBooks.back().records.push_back(keptCopy(r));
            keptIn = &supBooks.back().records;
            break;
        default:
            if (belongsToSupBook(r.type) && !supBooks.empty()) {
                if (biff5_) break;
                supBooks.back().records.push_back(keptCopy(r));
                keptIn = &supBooks.back().records;
            } else if (listed(kVerbatimRecords, r.type)) {
                auto& list = globals_.verbatim[r.type];
                list.clear();
                list.push_back(keptCopy(r));
                keptIn = &list;
            } else if (listed(kSingleRecords, r.type)) {
                // A BIFF5 book is written as BIFF8: its byte-string WriteAccess and its code
                // page would misdescribe the file, so ours stay.
                if (biff5_ && (r.type == WriteAccess || r.type == CodePage)) break;
                readSingle(r);
            } else {
                if (biff5_) break;  // a layout of the older version, which we do not write
                globals_.others.push_back(keptCopy(r));
                keptIn = &globals_.others;
            }
            break;
    }
    lastList_ = keptIn;
}

// Our own form of each globals record kept as read, for the contents as the file has them:
// once a later step or operation changes the setting, the record is written in our own form.
void settleGlobalsKeptAsRead(WorkbookContents& contents) {
    const WorkbookContents& settled = contents;
    contents.globals.keptAsRead.settle(
        [&settled](uint16_t type, std::vector<uint8_t>& out) { return globalsSettingData(settled, type, out); });
}

// A chart or macro sheet is kept whole, BOF to EOF.
void keepWholeSubstream(SheetImplT& sheet, xls::RecordReader& reader) {
    xls::Record record;
    int depth = 0;
    while (reader.next(record)) {
        if (record.type == Bof) ++depth;
        if (record.type == Eof) --depth;
        sheet.rawSubstream.push_back(keptCopy(record));
        if (depth == 0) return;
    }
    throw qrerror("sheet EOF record not found");
}

// Everything beside the workbook stream goes back as read, since nothing of it is worked out
// from the workbook; but the parts of an encrypted package, which this is not, would make
// other programs take the file we write for one.
xls::CompoundEntry keptContainerEntries(const xls::CompoundFile& container) {
    xls::CompoundEntry root = container.otherEntries();
    auto& children = root.children;
    children.erase(
        std::remove_if(children.begin(), children.end(),
                       [](const xls::CompoundEntry& e) {
                           for (const char16_t* name : {u"EncryptionInfo", u"EncryptedPackage", u"\006DataSpaces"})
                               if (xls::compareDirectoryNames(e.name, name) == 0) return true;
                           return false;
                       }),
        children.end());
    return root;
}

}  // namespace

void readWorkbook(WorkbookContents& contents, BookObjectFactory& objects, const uint8_t* fileBytes, size_t size,
                  const LoadRequest& request) {
    // A bare record stream without a compound file is an old (BIFF2 to BIFF4) workbook.
    if (size >= 4 && fileBytes[0] == 0x09 &&
        (fileBytes[1] == 0x00 || fileBytes[1] == 0x02 || fileBytes[1] == 0x04 || fileBytes[1] == 0x08))
        throw qrerror("This file format isn't supported");
    std::vector<uint8_t> stream;
    {
        xls::CompoundFile container;
        container.openView(fileBytes, size);
        if (!container.encrypted()) contents.containerEntries = keptContainerEntries(container);
        stream = container.takeWorkbookStream();
    }
    xls::RecordReader reader(stream);

    // Parsing the globals replaces the defaults of a new book with what the file holds.
    contents.fonts.clear();
    contents.formats.clear();
    contents.styles.clear();
    GlobalsReader globals(contents, objects, reader);
    globals.run();
    contents.drawingGroup.load(contents.globals.drawingGroup);
    contents.globals.drawingGroup.clear();

    int sheetCount = static_cast<int>(contents.boundSheets.size());
    if (request.sheetIndex != -1 && (request.sheetIndex < 0 || request.sheetIndex >= sheetCount))
        throw qrerror("sheetIndex is out of range");
    if (request.infoOnly) {
        settleGlobalsKeptAsRead(contents);
        return;
    }

    auto& sheets = contents.sheets;
    for (int i = 0; i < sheetCount; ++i) {
        sheets.push_back(objects.makeSheet());
        SheetImplT& sheet = *sheets.back();
        uint32_t position = contents.boundSheets[i].lbPlyPos;
        if (position >= stream.size()) throw qrerror("sheet substream is not found");
        reader.seek(position);
        if (stream.size() - position >= 8 && stream[position] == 0x09 && stream[position + 1] == 0x08 &&
            !(stream[position + 6] == 0x10 && stream[position + 7] == 0x00)) {
            keepWholeSubstream(sheet, reader);
            continue;
        }
        SheetReadOptions options;
        options.biff5 = globals.biff5();
        options.skipBlanks = request.skipBlanks;
        if (request.sheetIndex == -1 || request.sheetIndex == i) {
            options.firstRow = request.firstRow;
            options.endRow = request.lastRow < 0 ? -1 : request.lastRow + 1;
        } else {
            options.firstRow = 0;
            options.endRow = 0;  // the other sheets are read with no rows
        }
        readSheetSubstream(sheet, contents.sharedStrings, reader, options);
        sheet.adoptDrawing(contents.drawingGroup);
    }
    // Before one sheet is picked out: the active sheet the file names may then be gone.
    settleGlobalsKeptAsRead(contents);

    if (request.sheetIndex != -1) {
        auto& records = contents.boundSheets;
        sheets.erase(sheets.begin() + request.sheetIndex + 1, sheets.end());
        records.erase(records.begin() + request.sheetIndex + 1, records.end());
        sheets.erase(sheets.begin(), sheets.begin() + request.sheetIndex);
        records.erase(records.begin(), records.begin() + request.sheetIndex);
        contents.activeSheet = 0;
    }
    int& active = contents.activeSheet;
    if (active < 0 || active >= static_cast<int>(sheets.size())) active = 0;
    for (size_t i = 0; i < sheets.size(); ++i) sheets[i]->setSelected(static_cast<int>(i) == active);
    for (const auto& sheet : sheets) settleSettingsKeptAsRead(*sheet);
}

}  // namespace quire
