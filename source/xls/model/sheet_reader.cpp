// Reading a worksheet substream into a sheet.
#include <algorithm>
#include <cstring>

#include "common/text_codec.h"
#include "feature_records.h"
#include "field_cursor.h"
#include "hyperlink_records.h"
#include "record_text.h"
#include "sheet_impl.h"
#include "sheet_record_types.h"
#include "sheet_records.h"
#include "shared_string_table.h"
#include "xls/record_reader.h"
#include "xls/strings.h"
#include "xls/little_endian.h"

namespace quire {
namespace {

namespace Rec = SheetRecord;

// Reads one worksheet substream into a sheet model: cell records go to the cell store, settings to
// the page, view and protection fields, and records it does not model are kept raw so they can be
// written back where they stood. readSheetSubstream first counts the cell records ahead on a copy
// of the reader to reserve storage, then runs SheetReader, then invalidates the used range. While
// reading, phase_ advances 0 to 3 as cells, Window2 and the shared features appear, and picks the
// list unmodelled records join. lastList_ names the list a following CONTINUE record is appended
// to. linkBefore_ and linkJustRead_ pair a tooltip with the hyperlink read just before it, and a
// formula takes the String, SharedFmla, Array, Table and Continue records that follow it straight
// from the reader.
void checkSize(bool ok, const char* name) {
    if (!ok) throw qrerror(std::string(name) + " size is incorrect");
}

// Reads one substream's records into a sheet, tracking where unmodelled records stood.
class SheetReader {
public:
    // Holds references to the sheet, its cell store, the string table and the reader, which must
    // outlive run(); the options are copied.
    SheetReader(SheetImplT& sheet, const SharedStringTable& strings, xls::RecordReader& reader,
                const SheetReadOptions& options)
        : sheet_(sheet), cells_(sheet.cells()), strings_(strings), reader_(reader), options_(options) {}

    void run();

private:
    // A negative bound means no bound; firstRow is inclusive and endRow exclusive, so firstRow 10
    // and endRow 20 admit rows 10 through 19.
    bool rowWanted(int row) const {
        return (options_.firstRow < 0 || row >= options_.firstRow) && (options_.endRow < 0 || row < options_.endRow);
    }
    // Columns past kMaxCol are dropped whatever the row.
    bool cellWanted(int row, int col) const { return col <= SheetImplT::kMaxCol && rowWanted(row); }
    // Phase 0 maps to keptBeforeCells, 1 to keptAfterCells, 2 to keptAfterView, and any later
    // phase to the features' kept list.
    std::vector<KeptRecord>& currentList() {
        if (phase_ == 0) return sheet_.keptBeforeCells;
        if (phase_ == 1) return sheet_.keptAfterCells;
        if (phase_ == 2) return sheet_.keptAfterView;
        return sheet_.features.kept;
    }
    // The shared features end the substream; one out of place, before the view settings, is
    // kept among the records around it.
    void enterFeatures() {
        if (phase_ == 2) phase_ = 3;
    }
    // Only peeks, so the next record is still there for the main loop; at the end of the stream it
    // returns false.
    bool nextIsContinuation() const {
        uint16_t next = 0;
        return reader_.peekType(next) && (next == Rec::Continue || next == Rec::ContinueFrt);
    }
    // Remembering the list lets a CONTINUE record that follows be appended right after this one.
    void keepRecord(const xls::Record& record) {
        lastList_ = &currentList();
        lastList_->push_back(keptCopy(record));
    }
    void keepEmbeddedSubstream(const xls::Record& bof);
    bool readDrawingRecord(const xls::Record& record);
    void readCell(const xls::Record& record);
    void readFormula(const xls::Record& record);
    void readSetting(const xls::Record& record);
    void expectSize(const xls::Record& record, size_t size);
    void readFlag(const xls::Record& record, bool& flag);
    void readU16(const xls::Record& record, uint16_t& value);
    void readF64(const xls::Record& record, double& value);
    void readPageBreaks(const xls::Record& record, std::vector<PageBreak>& breaks);
    void readHeaderFooter(const xls::Record& record, std::wstring& text);
    void readMergeCells(const xls::Record& record);
    void readHyperlink(const xls::Record& record);
    void readTooltip(const xls::Record& record);
    void readFeatureHeader(const xls::Record& record);
    void readFeature(const xls::Record& record);
    std::wstring readStringRecord();

    SheetImplT& sheet_;
    CellStore& cells_;
    const SharedStringTable& strings_;
    xls::RecordReader& reader_;
    SheetReadOptions options_;
    // 0 before the cells, 1 cells and drawings, 2 after the view settings, 3 from the shared
    // features on (after SheetExt)
    int phase_ = 0;
    // The list that a following CONTINUE record joins; null means such a record is dropped.
    std::vector<KeptRecord>* lastList_ = nullptr;
    // The link read from the record just before, for the tooltip that may follow it.
    static constexpr int kNoLink = -1, kLinkLeftOut = -2;
    int linkBefore_ = kNoLink;
    int linkJustRead_ = kNoLink;
};

void SheetReader::run() {
    xls::Record record;
    // The first record must be the sheet's BOF; anything else, or an empty stream, fails the read.
    if (!reader_.next(record) || record.type != Rec::Bof) throw qrerror("sheet BOF record not found");
    while (reader_.next(record)) {
        // Each record shifts the link state along, so a tooltip only ever sees a link read from
        // the record directly before it.
        linkBefore_ = linkJustRead_;
        linkJustRead_ = kNoLink;
        switch (record.type) {
            // Nested BOF..EOF blocks are consumed whole by keepEmbeddedSubstream, so an EOF met
            // here is the sheet's own.
            case Rec::Eof: return;
            case Rec::Bof: keepEmbeddedSubstream(record); break;
            case Rec::MsoDrawing:
            case Rec::Obj:
            case Rec::TxO:
            case Rec::Note:
                // In the older version, or once past the view settings, the record goes to
                // readSetting, whose default keeps it in the current phase's list.
                if (!readDrawingRecord(record)) readSetting(record);
                break;
            case Rec::Continue:
                // A CONTINUE joins whatever list took the record before it; after a cell or a
                // modelled setting lastList_ is null and it is dropped.
                if (lastList_) lastList_->push_back(keptCopy(record));
                break;
            case Rec::Rk:
            case Rec::Number:
            case Rec::LabelSst:
            case Rec::Label:
            case Rec::RString:
            case Rec::BoolErr:
            case Rec::Blank:
            case Rec::MulRk:
            case Rec::MulBlank:
            case Rec::Dimensions:
            case Rec::Row:
            case Rec::DbCell:
            case Rec::Index:
                // An Index record alone does not end phase 0, so records between it and the first
                // cell still go to keptBeforeCells.
                if (phase_ == 0 && record.type != Rec::Index) phase_ = 1;
                readCell(record);
                // Cell records are never kept, so a CONTINUE right after one has nowhere to go.
                lastList_ = nullptr;
                break;
            case Rec::Formula:
            case Rec::FormulaBiff3:
            case Rec::FormulaBiff4:
                phase_ = phase_ == 0 ? 1 : phase_;
                readFormula(record);
                break;
            case Rec::Window2:
                // Taking the maximum keeps a Window2 met after the shared features from moving the
                // phase back to 2.
                phase_ = std::max(phase_, 2);
                readSetting(record);
                lastList_ = nullptr;
                break;
            default: readSetting(record); break;
        }
    }
    // The stream ran out before the sheet's EOF.
    throw qrerror("sheet EOF record not found");
}

// The drawing, its objects and the cells' notes, which stand between the cells and the view
// settings, are gathered for the sheet's drawing; the place they stood among the records kept
// there is noted. The older version's objects are kept as they are.
bool SheetReader::readDrawingRecord(const xls::Record& record) {
    // Returning false sends the record through readSetting, which keeps it with the records around
    // it.
    if (options_.biff5 || phase_ > 1) return false;
    // A drawing record met before any cell also ends phase 0.
    phase_ = 1;
    // The index in keptAfterCells where the gathered records are put back; with three records
    // already kept after the cells, the place is 3.
    const size_t place = sheet_.keptAfterCells.size();
    if (record.type == Rec::Note) {
        // Only the first note fixes the place; later notes join the same group wherever they
        // stood.
        if (sheet_.notesPlace == SheetImplT::kNoPlace) sheet_.notesPlace = place;
        sheet_.noteRecords.push_back(keptCopy(record));
        // CONTINUE records after a note or a drawing record join the same group.
        lastList_ = &sheet_.noteRecords;
    } else {
        if (sheet_.drawingPlace == SheetImplT::kNoPlace) sheet_.drawingPlace = place;
        sheet_.drawingRecords.push_back(keptCopy(record));
        lastList_ = &sheet_.drawingRecords;
    }
    return true;
}

void SheetReader::keepEmbeddedSubstream(const xls::Record& bof) {
    // A chart embedded in the sheet brings its own BOF..EOF; it is kept whole where it stood,
    // with the drawing object it belongs to when it follows one.
    std::vector<KeptRecord>& list = lastList_ == &sheet_.drawingRecords ? sheet_.drawingRecords : currentList();
    list.push_back(keptCopy(bof));
    // The outer BOF counts as depth 1; for BOF, EOF, EOF after it, depth goes 2, 1, 0 and the loop
    // stops after that last EOF, which is kept too.
    int depth = 1;
    xls::Record record;
    while (depth > 0 && reader_.next(record)) {
        if (record.type == Rec::Bof) ++depth;
        if (record.type == Rec::Eof) --depth;
        list.push_back(keptCopy(record));
    }
    // The stream ended inside the embedded substream.
    if (depth > 0) throw qrerror("sheet EOF record not found");
    // Within a drawing, what goes on after a chart in CONTINUE records belongs to the drawing.
    lastList_ = &list == &sheet_.drawingRecords ? &list : nullptr;
}

void SheetReader::readCell(const xls::Record& r) {
    const uint8_t* d = r.data;
    size_t n = r.size;
    switch (r.type) {
        case Rec::Rk: {
            // Row, column, format index, then the 32-bit RK value at offset 6: ten bytes.
            checkSize(n >= 10, "RK");
            int row = xls::loadU16(d), col = xls::loadU16(d + 2);
            // The raw RK value is handed on undecoded.
            if (cellWanted(row, col)) cells_.putRk(row, col, xls::loadU16(d + 4), xls::loadU32(d + 6));
            break;
        }
        case Rec::Number: {
            checkSize(n >= 14, "Number");
            int row = xls::loadU16(d), col = xls::loadU16(d + 2);
            // The double sits at offset 6, after row, column and format index.
            if (cellWanted(row, col)) cells_.putNumber(row, col, xls::loadU16(d + 4), xls::loadDouble(d + 6));
            break;
        }
        case Rec::LabelSst: {
            checkSize(n >= 10, "LabelSst");
            int row = xls::loadU16(d), col = xls::loadU16(d + 2);
            uint32_t isst = xls::loadU32(d + 6);
            // The index is checked even for a cell outside the wanted rows, so a bad index fails
            // the whole read.
            if (!strings_.contains(isst)) throw qrerror("StrMap: sst is out of range (2)");
            if (cellWanted(row, col)) cells_.putLabelSst(row, col, xls::loadU16(d + 4), isst);
            break;
        }
        case Rec::Label:
        case Rec::RString: {
            checkSize(n >= 8, "Label");
            int row = xls::loadU16(d), col = xls::loadU16(d + 2);
            size_t pos = 6;
            // The text starts at offset 6; any formatting runs an RString carries after its text
            // are not read.
            std::wstring text = options_.biff5 ? readByteString(d, n, pos, false, "Label size is incorrect")
                                               : readUnicodeString(d, n, pos, false, "Label size is incorrect");
            // The text is read before the row check, so a damaged label fails the read even when
            // its row is left out.
            if (cellWanted(row, col)) cells_.putLabel(row, col, xls::loadU16(d + 4), std::move(text));
            break;
        }
        case Rec::BoolErr: {
            checkSize(n >= 8, "BoolErr");
            int row = xls::loadU16(d), col = xls::loadU16(d + 2);
            // Byte 6 is the value and a nonzero byte 7 marks it as an error, passed on as 1 or 0.
            if (cellWanted(row, col)) cells_.putBoolErr(row, col, xls::loadU16(d + 4), d[6], d[7] ? 1 : 0);
            break;
        }
        case Rec::Blank: {
            checkSize(n >= 6, "Blank");
            int row = xls::loadU16(d), col = xls::loadU16(d + 2);
            // With skipBlanks set, blank cells are never stored.
            if (!options_.skipBlanks && cellWanted(row, col)) cells_.putBlank(row, col, xls::loadU16(d + 4));
            break;
        }
        case Rec::MulRk: {
            checkSize(n >= 6, "MulRk");
            int row = xls::loadU16(d), first = xls::loadU16(d + 2);
            // Six-byte entries of format index and RK value follow the row and first column; an
            // 18-byte record gives (18 - 6) / 6 = 2 cells, in columns first and first + 1.
            size_t count = (n - 6) / 6;
            for (size_t i = 0; i < count; ++i) {
                const uint8_t* item = d + 4 + 6 * i;
                int col = first + static_cast<int>(i);
                if (cellWanted(row, col)) cells_.putRk(row, col, xls::loadU16(item), xls::loadU32(item + 2));
            }
            break;
        }
        case Rec::MulBlank: {
            checkSize(n >= 6, "MulBlank");
            if (options_.skipBlanks) break;
            int row = xls::loadU16(d), first = xls::loadU16(d + 2);
            // Two-byte format indexes follow the row and first column; a 12-byte record gives
            // three blank cells.
            size_t count = (n - 6) / 2;
            for (size_t i = 0; i < count; ++i) {
                int col = first + static_cast<int>(i);
                if (cellWanted(row, col)) cells_.putBlank(row, col, xls::loadU16(d + 4 + 2 * i));
            }
            break;
        }
        case Rec::Dimensions:  // recomputed from the cells on save
            break;
        case Rec::Row: {
            // The row number, the height at offset 6, the flags at 12 and the format flags at 14
            // are taken; the other bytes are not kept.
            checkSize(n >= 16, "Row");
            int row = xls::loadU16(d);
            if (!rowWanted(row)) break;
            RowInfo info;
            info.rw = static_cast<uint16_t>(row);
            info.miyRw = xls::loadU16(d + 6);
            info.grbit = xls::loadU16(d + 12);
            info.ixfeFlags = xls::loadU16(d + 14);
            // A later Row record for the same row replaces an earlier one.
            sheet_.rows()[row] = info;
            break;
        }
        default:  // DBCell and Index: cells are found by reading in order; Index is rebuilt on save
            break;
    }
}

void SheetReader::readFormula(const xls::Record& r) {
    // The fixed part ends at offset 20; formula takes every byte from there to the end of the
    // record.
    checkSize(r.size >= 22, "Formula");
    const uint8_t* d = r.data;
    int row = xls::loadU16(d), col = xls::loadU16(d + 2);
    FormulaCell cell;
    cell.ixfe = xls::loadU16(d + 4);
    // When bytes 12 and 13 hold 0xFFFF the result slot holds no double: byte 6 gives its kind and
    // byte 8 the boolean or error value.
    if (xls::loadU16(d + 12) == 0xFFFF) {
        switch (d[6]) {
            case 0: cell.result = FormulaResult::String; break;
            case 1:
                cell.result = FormulaResult::Boolean;
                cell.boolOrError = d[8];
                break;
            case 2:
                cell.result = FormulaResult::Error;
                cell.boolOrError = d[8];
                break;
            // Any other kind byte counts as a blank result.
            default: cell.result = FormulaResult::Blank; break;
        }
    } else {
        cell.result = FormulaResult::Number;
        cell.num = xls::loadDouble(d + 6);
    }
    cell.grbit = xls::loadU16(d + 14);
    cell.chn = xls::loadU32(d + 16);
    cell.formula.assign(d + 20, d + r.size);
    // The records that belong to the formula follow it directly.
    uint16_t next = 0;
    xls::Record extra;
    // The records that follow are consumed here even when the cell is dropped, so they never reach
    // the main loop.
    while (reader_.peekType(next) && (next == Rec::String || next == Rec::SharedFmla || next == Rec::Array ||
                                      next == Rec::Table || next == Rec::Continue)) {
        if (next == Rec::String) {
            // readStringRecord reads the header itself; a second String record would replace the
            // text of the first.
            cell.text = readStringRecord();
            continue;
        }
        // SharedFmla, Array, Table and Continue records are stored raw with the cell.
        reader_.next(extra);
        cell.shared.push_back(keptCopy(extra));
    }
    if (!cellWanted(row, col)) return;
    // A CONTINUE after a stored formula is dropped rather than joining an earlier kept record.
    lastList_ = nullptr;
    if (!options_.biff5) {
        cells_.putFormula(row, col, std::move(cell));
        return;
    }
    // Tokens of the older version would be wrong in the file we write: keep the result only.
    switch (cell.result) {
        // A string result becomes a label with the cached text, and a blank result becomes an
        // empty label.
        case FormulaResult::String: cells_.putLabel(row, col, cell.ixfe, cell.text); break;
        // The last argument tells a boolean (0) from an error (1).
        case FormulaResult::Boolean: cells_.putBoolErr(row, col, cell.ixfe, cell.boolOrError, 0); break;
        case FormulaResult::Error: cells_.putBoolErr(row, col, cell.ixfe, cell.boolOrError, 1); break;
        case FormulaResult::Blank: cells_.putLabel(row, col, cell.ixfe, std::wstring()); break;
        default: cells_.putNumber(row, col, cell.ixfe, cell.num); break;
    }
}

// The cached text of a formula; a long one goes on in CONTINUE records, each starting with
// the flags byte that says how its characters are stored.
std::wstring SheetReader::readStringRecord() {
    xls::RecordHeader header;
    // The header belongs to the String record that readFormula peeked at.
    reader_.readHeader(header);
    size_t remaining = header.length;
    std::u16string units;
    if (remaining > 0) {
        // The 16-bit character count comes first and is taken out of the record's remaining
        // length.
        size_t count = reader_.readInt16(remaining);
        bool highByte = false;
        // Only the newer version has the flags byte, and it is read only when there are characters
        // or bytes left.
        if (!options_.biff5 && (count > 0 || remaining > 0)) {
            uint8_t flags = 0;
            reader_.readWithContinueRecords(&flags, 1, remaining);
            // Bit 0 set means two bytes per character.
            highByte = (flags & 0x01) != 0;
        }
        xls::readStringCharacters(reader_, remaining, count, highByte, !options_.biff5, units);
    }
    // Whatever is left of the record is skipped, so the next peek sees the header of the record
    // after it.
    reader_.readBytes(remaining, remaining);
    return fromUtf16(units.data(), units.size());
}

// A settings record of another size than its layout's is written back as read (see
// SettingsKeptAsRead); the model takes the fields it holds.
void SheetReader::expectSize(const xls::Record& r, size_t size) {
    // The raw bytes are stored under the record type in keptAsRead.
    if (r.size != size) sheet_.keptAsRead.keep(r.type, r.data, r.size);
}

void SheetReader::readFlag(const xls::Record& r, bool& flag) {
    expectSize(r, 2);
    // Seeded with the current flag, so the flag changes only by what the record supplies; only bit
    // 0 counts.
    uint16_t value = flag ? 1 : 0;
    PresentFields(r.data, r.size).u16(value);
    flag = (value & 1) != 0;
}

void SheetReader::readU16(const xls::Record& r, uint16_t& value) {
    expectSize(r, 2);
    PresentFields(r.data, r.size).u16(value);
}

void SheetReader::readF64(const xls::Record& r, double& value) {
    expectSize(r, 8);
    PresentFields(r.data, r.size).f64(value);
}

// The entries the record holds, however many its count claims.
void SheetReader::readPageBreaks(const xls::Record& r, std::vector<PageBreak>& breaks) {
    // Newer entries are six bytes (index, start, end); older ones hold the index alone.
    size_t width = options_.biff5 ? 2 : 6;
    size_t count = r.size >= 2 ? xls::loadU16(r.data) : 0;
    // The expected size comes from the claimed count, so a record whose length disagrees is also
    // kept as read.
    expectSize(r, 2 + width * count);
    // A claimed count of 5 in a 20-byte record of the newer version yields (20 - 2) / 6 = 3
    // entries.
    if (r.size >= 2) count = std::min(count, (r.size - 2) / width);
    // A second record of the same kind replaces the breaks of the first.
    breaks.clear();
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = r.data + 2 + width * i;
        PageBreak b;
        b.index = xls::loadU16(p);
        if (!options_.biff5) {
            b.start = xls::loadU16(p + 2);
            b.end = xls::loadU16(p + 4);
        }
        breaks.push_back(b);
    }
}

// A text that cannot be read leaves the setting empty; the record goes back as it came.
void SheetReader::readHeaderFooter(const xls::Record& r, std::wstring& text) {
    text.clear();
    // An empty record leaves the text empty and is not kept as read.
    if (r.size == 0) return;
    size_t pos = 0;
    try {
        text = options_.biff5 ? readByteString(r.data, r.size, pos, true, "error in Header/Footer record")
                              : readUnicodeString(r.data, r.size, pos, false, "error in Header/Footer record");
    } catch (const qrerror&) {
        // Resetting the position makes it differ from the size, so the record is kept as read.
        pos = 0;
    }
    // Trailing bytes after the text also cause the record to be kept as read.
    if (pos != r.size) sheet_.keptAsRead.keep(r.type, r.data, r.size);
}

void SheetReader::readMergeCells(const xls::Record& r) {
    size_t count = r.size >= 2 ? xls::loadU16(r.data) : 0;
    // Eight-byte ranges follow the count; a claimed count of 3 in an 18-byte record yields two
    // ranges.
    if (r.size >= 2) count = std::min(count, (r.size - 2) / 8);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = r.data + 2 + 8 * i;
        Ref8 ref;
        ref.rwFirst = xls::loadU16(p);
        ref.rwLast = xls::loadU16(p + 2);
        ref.colFirst = xls::loadU16(p + 4);
        ref.colLast = xls::loadU16(p + 6);
        // Reversed ranges are dropped, only the first row is tested against the loaded rows, and
        // ranges from several records are appended together.
        if (ref.rwFirst <= ref.rwLast && ref.colFirst <= ref.colLast && rowWanted(ref.rwFirst))
            sheet_.merges().push_back(ref);
    }
}

// Besides being in order, the range's last column must fit kBinarySheet.
bool validRange(const Ref8& ref) {
    return ref.rwFirst <= ref.rwLast && ref.colFirst <= ref.colLast && kBinarySheet.hasCol(ref.colLast);
}

// A link we cannot read, or one that goes on in CONTINUE records, is kept as it came, unlisted.
void SheetReader::readHyperlink(const xls::Record& r) {
    Hyperlink link;
    // keepRecord sets lastList_, so the CONTINUE records of a kept link stay right after it.
    if (nextIsContinuation() || !readHyperlinkRecord(r.data, r.size, link.ref, link.target) || !validRange(link.ref)) {
        keepRecord(r);
        return;
    }
    lastList_ = nullptr;
    // The link is left out with no record kept, and its tooltip on the next record is dropped too.
    if (!rowWanted(link.ref.rwFirst)) {  // outside the rows loaded, as merged ranges are
        linkJustRead_ = kLinkLeftOut;
        return;
    }
    std::vector<Hyperlink>& links = sheet_.hyperlinks();
    // Only the first link met after the view settings notes its place among the records kept
    // there.
    if (sheet_.hyperlinksAt < 0 && phase_ == 2) sheet_.hyperlinksAt = static_cast<int>(sheet_.keptAfterView.size());
    // The raw record is stored alongside the parsed range and target.
    link.record.assign(r.data, r.data + r.size);
    links.push_back(std::move(link));
    // The link's index lets a tooltip on the very next record attach to it.
    linkJustRead_ = static_cast<int>(links.size()) - 1;
}

// A tooltip belongs to the link just before it; one without its link is kept where it stood.
void SheetReader::readTooltip(const xls::Record& r) {
    lastList_ = nullptr;
    if (linkBefore_ == kLinkLeftOut) return;
    // A tooltip shorter than ten bytes, followed by CONTINUE, or with no link before it is kept
    // among the other records.
    if (linkBefore_ < 0 || r.size < 10 || nextIsContinuation()) {
        keepRecord(r);
        return;
    }
    sheet_.hyperlinks()[static_cast<size_t>(linkBefore_)].tooltip.assign(r.data, r.data + r.size);
}

// SheetProtection gives the protection options; the error-check feature's header is written
// anew with its ranges; the headers of other features are kept.
void SheetReader::readFeatureHeader(const xls::Record& r) {
    SheetFeatures& features = sheet_.features;
    // The position among the kept feature records at which this header stood.
    const int here = static_cast<int>(features.kept.size());
    lastList_ = nullptr;
    switch (featureTypeOf(r.data, r.size)) {
        case FeatureType::Protection: {
            // Only the first protection header fixes the place.
            if (features.protectionAt < 0) features.protectionAt = here;
            uint16_t options = 0;
            // The options change only when they could be read.
            if (readProtectionOptions(r.data, r.size, options)) sheet_.protection().enhancedProtection = options;
            // Written back as read, reserved bytes and all, while the options stay as loaded.
            sheet_.keptAsRead.keep(r.type, r.data, r.size);
            break;
        }
        case FeatureType::ErrorChecks:
            // The header itself is not kept; only its position is remembered, since it is written
            // anew.
            if (features.errorChecksAt < 0) features.errorChecksAt = here;
            break;
        default: keepRecord(r); break;
    }
}

// The ranges of the error-check feature join the sheet's ignored errors; a Feat of it that we
// cannot read, and the features of other types, are kept.
void SheetReader::readFeature(const xls::Record& r) {
    SheetFeatures& features = sheet_.features;
    lastList_ = nullptr;
    if (featureTypeOf(r.data, r.size) != FeatureType::ErrorChecks) {
        keepRecord(r);
        return;
    }
    // With no header seen before, the position is taken from this record.
    if (features.errorChecksAt < 0) features.errorChecksAt = static_cast<int>(features.kept.size());
    if (nextIsContinuation() || !readErrorCheckFeat(r.data, r.size, sheet_.ignoredErrors())) {
        // errorChecksKept records that a raw error-check record is among the kept ones.
        features.errorChecksKept = true;
        keepRecord(r);
    }
}

void SheetReader::readSetting(const xls::Record& r) {
    const uint8_t* d = r.data;
    size_t n = r.size;
    PageSettings& page = sheet_.page();
    ViewSettings& view = sheet_.view();
    switch (r.type) {
        // Only the size is checked; nothing is taken into the model.
        case Rec::Uncalced: expectSize(r, 2); break;
        case Rec::CalcMode: readU16(r, sheet_.calcMode); break;
        case Rec::CalcCount: readU16(r, sheet_.calcCount); break;
        case Rec::CalcRefMode: {
            // The record holds 1 for A1 style and 0 for R1C1, seeded from the sheet's current
            // mode.
            uint16_t a1 = sheet_.refR1C1() ? 0 : 1;
            readU16(r, a1);
            sheet_.setRefR1C1Mode(a1 == 0);
            break;
        }
        case Rec::CalcIter: readU16(r, sheet_.calcIter); break;
        case Rec::CalcDelta: readF64(r, sheet_.calcDelta); break;
        case Rec::CalcSaveRecalc: readU16(r, sheet_.calcSaveRecalc); break;
        case Rec::PrintRowCol: readFlag(r, page.printRowCol); break;
        case Rec::PrintGrid: readFlag(r, page.printGrid); break;
        case Rec::GridSet: readU16(r, sheet_.gridSet); break;
        case Rec::Guts: expectSize(r, 8); break;  // rebuilt from the outline levels
        case Rec::DefaultRowHeight:
            expectSize(r, 4);
            // The flags come first and the height after them.
            PresentFields(d, n).u16(sheet_.defaultRowHeightFlags).u16(sheet_.defaultRowHeight);
            break;
        case Rec::WsBool: readU16(r, sheet_.wsBool().grbit); break;
        case Rec::HorizontalPageBreaks: readPageBreaks(r, sheet_.horizontalBreaks()); break;
        case Rec::VerticalPageBreaks: readPageBreaks(r, sheet_.verticalBreaks()); break;
        case Rec::Header: readHeaderFooter(r, page.header); break;
        case Rec::Footer: readHeaderFooter(r, page.footer); break;
        case Rec::HCenter: readFlag(r, page.hCenter); break;
        case Rec::VCenter: readFlag(r, page.vCenter); break;
        case Rec::LeftMargin: readF64(r, page.leftMargin); break;
        case Rec::RightMargin: readF64(r, page.rightMargin); break;
        case Rec::TopMargin: readF64(r, page.topMargin); break;
        case Rec::BottomMargin: readF64(r, page.bottomMargin); break;
        case Rec::Pls:
            // Printer settings and the CONTINUE records after them are gathered in their own list.
            sheet_.printerSettings.push_back(keptCopy(r));
            lastList_ = &sheet_.printerSettings;
            // Returning skips the reset at the end, so a following CONTINUE still joins
            // printerSettings.
            return;
        case Rec::Setup: {
            // Thirty-four bytes: eight 16-bit fields, two doubles and the copy count.
            expectSize(r, 34);
            Setup& s = page.setup;
            PresentFields(d, n)
                .u16(s.iPaperSize)
                .u16(s.iScale)
                .i16(s.iPageStart)
                .u16(s.iFitWidth)
                .u16(s.iFitHeight)
                .u16(s.grbit)
                .u16(s.iRes)
                .u16(s.iVRes)
                .f64(s.numHdr)
                .f64(s.numFtr)
                .u16(s.iCopies);
            break;
        }
        case Rec::Protect: readFlag(r, sheet_.protection().protect); break;
        case Rec::Password: readU16(r, sheet_.protection().password); break;
        case Rec::DefColWidth: readU16(r, sheet_.defColWidth); break;
        case Rec::StandardWidth: readU16(r, sheet_.standardWidth); break;
        case Rec::ColInfo: {
            if (n < 10) {  // no width to take from it: kept where it stood
                keepRecord(r);
                return;
            }
            ColInfo info;
            int first = xls::loadU16(d), last = xls::loadU16(d + 2);
            // A range starting past kMaxCol is dropped, and one running past it is cut at kMaxCol.
            if (first > SheetImplT::kMaxCol) break;
            info.colFirst = static_cast<uint16_t>(first);
            info.colLast = static_cast<uint16_t>(last > SheetImplT::kMaxCol ? SheetImplT::kMaxCol : last);
            // A reversed range is dropped.
            if (info.colLast < info.colFirst) break;
            info.coldx = xls::loadU16(d + 4);
            info.ixfe = xls::loadU16(d + 6);
            info.grbit = xls::loadU16(d + 8);
            sheet_.cols().push_back(info);
            break;
        }
        case Rec::Window2: {
            // The older version's record stops after the header colour.
            expectSize(r, options_.biff5 ? 10 : 18);
            Window2& w = view.window2;
            PresentFields fields(d, n);
            // Flags, top row, left column and header colour, then two bytes skipped before the
            // zoom fields.
            fields.u16(w.grbit).u16(w.rwTop).u16(w.colLeft).u16(w.icvHdr).skip(2);
            if (!options_.biff5) fields.u16(w.wScaleSLV).u16(w.wScaleNormal);
            break;
        }
        case Rec::Scl:
            expectSize(r, 4);
            PresentFields(d, n).u16(view.sclNumerator).u16(view.sclDenominator);
            view.sclPresent = true;
            break;
        case Rec::Pane:
            expectSize(r, 10);
            view.pane.present = true;
            PresentFields(d, n)
                .u16(view.pane.x)
                .u16(view.pane.y)
                .u16(view.pane.rwTop)
                .u16(view.pane.colLeft)
                .u8(view.pane.pnnAcct);
            break;
        // Each selection is stored as its raw bytes, in the order read.
        case Rec::Selection: sheet_.selections.emplace_back(d, d + n); break;
        case Rec::MergeCells: readMergeCells(r); break;
        case Rec::SheetExt:
            // Its length grows with its version; one too short for the tab colour goes back as read.
            enterFeatures();
            if (n < 20) {
                sheet_.keptAsRead.keep(r.type, d, n);
                break;
            }
            sheet_.sheetExt.assign(d, d + n);
            // The low seven bits of byte 16 are the tab colour index; 0x7F there leaves the colour
            // unset.
            if ((d[16] & 0x7F) != 0x7F) sheet_.setTabColorIndex(d[16] & 0x7F);
            break;
        // Returning leaves lastList_ as readHyperlink set it.
        case Rec::HLink: readHyperlink(r); return;
        case Rec::HLinkTooltip: readTooltip(r); return;
        case Rec::FeatHdr:
            enterFeatures();
            readFeatureHeader(r);
            return;
        case Rec::Feat:
            enterFeatures();
            readFeature(r);
            return;
        case Rec::FeatHdr11:
        case Rec::Feature11:
        case Rec::Feature12:
        case Rec::List12:
            enterFeatures();
            keepRecord(r);
            return;
        case Rec::String: break;  // a cached string without its formula has no cell to go to
        // Unmodelled records go to the current phase's list and take any CONTINUE that follows.
        default: keepRecord(r); return;
    }
    // Every modelled setting ends here, so a CONTINUE after it is dropped.
    lastList_ = nullptr;
}

// Counts the cell records of the substream ahead, hopping from header to header.
CellStore::Counts countCellRecords(const xls::RecordReader& reader) {
    CellStore::Counts counts;
    // Works on a copy of the reader, which run() then reads from the start.
    xls::RecordReader ahead = reader;
    xls::Record record;
    // The sheet's BOF brings depth to 1, and counting stops at the EOF that brings it back to 0.
    int depth = 0;
    try {
        while (ahead.next(record)) {
            switch (record.type) {
                case Rec::Bof: ++depth; break;
                case Rec::Eof:
                    if (--depth <= 0) return counts;
                    break;
                case Rec::Rk: ++counts.rk; break;
                // Counts for multi-cell records are estimated from the record size; they only size
                // a reservation.
                case Rec::MulRk: counts.rk += record.size / 6; break;
                case Rec::Number: ++counts.number; break;
                case Rec::LabelSst: ++counts.labelSst; break;
                case Rec::Blank: ++counts.blank; break;
                case Rec::MulBlank: counts.blank += record.size / 2; break;
                case Rec::BoolErr: ++counts.boolErr; break;
                case Rec::Label:
                case Rec::RString: ++counts.label; break;
                case Rec::Formula: ++counts.formula; break;
                default: break;
            }
        }
    } catch (const qrerror&) {
        // A damaged stream is reported by the reader proper.
    }
    return counts;
}

}  // namespace

void readSheetSubstream(SheetImplT& sheet, const SharedStringTable& strings, xls::RecordReader& reader,
                        const SheetReadOptions& options) {
    // The counts cover every cell record, wanted or not.
    CellStore::Counts counts = countCellRecords(reader);
    // Blank cells are never stored with skipBlanks set, so none are reserved.
    if (options.skipBlanks) counts.blank = 0;
    // Reserving only without a row window keeps cells outside the window from sizing the store.
    if (options.firstRow < 0 && options.endRow < 0) sheet.cells().reserve(counts);
    SheetReader(sheet, strings, reader, options).run();
    // The used range is left to be worked out again from the cells just loaded.
    sheet.invalidateUsedRange();
}

}  // namespace quire
