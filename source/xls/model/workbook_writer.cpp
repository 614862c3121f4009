// Saving a binary workbook: the globals substream, each sheet substream, the compound file.
#include "field_cursor.h"
#include "globals_records.h"
#include "name_records.h"
#include "sheet_impl.h"
#include "sheet_records.h"
#include "style_records.h"
#include "workbook_contents.h"
#include "workbook_io.h"
#include "xls/compound_file.h"
#include "xls/record_writer.h"

namespace quire {
namespace {

using namespace GlobalsRecord;

// Writes the globals substream into the shared RecordWriter, in the order of the calls in run. It
// holds references only, so the contents and the writer must outlive run.
class GlobalsWriter {
public:
    GlobalsWriter(const WorkbookContents& contents, xls::RecordWriter& out)
        : contents_(contents), globals_(contents.globals), out_(out) {}
    // Writes the globals; returns the positions of the BoundSheet8 lbPlyPos fields.
    std::vector<size_t> run();

private:
    // Writes the one record kept under this type as it was read, or nothing when the book has
    // none.
    void single(uint16_t type) {
        if (const std::vector<uint8_t>* data = globals_.single(type)) out_.writeRecord(type, *data);
    }
    void verbatim(uint16_t type) {
        auto found = globals_.verbatim.find(type);
        if (found == globals_.verbatim.end()) return;
        // Every record kept under the type is written in kept order, each with its own stored id.
        for (const auto& kept : found->second) out_.writeRecord(kept.id, kept.data);
    }
    void kept(const std::vector<KeptRecord>& records) {
        for (const auto& record : records) out_.writeRecord(record.id, record.data);
    }
    void setting(uint16_t type);
    void writeExternalReferencesAndNames();
    // The picture store and shape ids: as read when they could not be read, else ours.
    void writeDrawingGroup() {
        const xls::DrawingGroup& group = contents_.drawingGroup;
        if (!group.unreadable().empty())
            kept(group.unreadable());
        else if (!group.empty())
            out_.writeRecord(MsoDrawingGroup, group.save());
    }
    uint32_t sharedStringReferences() const;

    const WorkbookContents& contents_;
    const WorkbookGlobals& globals_;
    xls::RecordWriter& out_;
};

// A globals record whose value the book keeps: our own form, or the record as it was read
// while that value is unchanged.
void GlobalsWriter::setting(uint16_t type) {
    std::vector<uint8_t> data;
    // ours tells whether globalsSettingData produced our own form; keptAsRead.choose picks between
    // it and the record as read, and nothing is written when it returns null.
    bool ours = globalsSettingData(contents_, type, data);
    if (const std::vector<uint8_t>* chosen = globals_.keptAsRead.choose(type, ours ? &data : nullptr))
        out_.writeRecord(type, *chosen);
}

// The SupBook blocks, the ExternSheet table (only with SupBooks to refer to) and every Lbl.
void GlobalsWriter::writeExternalReferencesAndNames() {
    writeSupBookRecords(contents_.supBooks, contents_.sheets.size(), out_);
    if (!contents_.supBooks.empty()) writeExternSheetRecord(contents_.externSheets, out_);
    writeLblRecords(contents_.names, out_);
}

// Counts every LabelSst cell on all sheets: sheets with 3 and 2 such cells give 5. The count is
// handed to writeSharedStrings.
uint32_t GlobalsWriter::sharedStringReferences() const {
    uint32_t references = 0;
    for (const auto& sheet : contents_.sheets) {
        const CellStore& cells = sheet->cells();
        for (size_t row = 0; row < cells.rowCount(); ++row)
            for (uint32_t w : cells.rowWords(row))
                if (CellStore::kindOf(w) == CellKind::LabelSst) ++references;
    }
    return references;
}

std::vector<size_t> GlobalsWriter::run() {
    out_.writeRecord(Bof, globals_.bofToWrite());
    if (contents_.isTemplate) out_.writeRecord(Template, nullptr, 0);
    single(InterfaceHdr);
    single(Mms);
    // InterfaceEnd is always written, as kept when the book has one, else as an empty record.
    if (globals_.single(InterfaceEnd)) single(InterfaceEnd);
    else out_.writeRecord(InterfaceEnd, nullptr, 0);
    single(WriteAccess);
    single(CodePage);
    single(Dsf);
    std::vector<uint8_t> tabIds;
    // One 16-bit id per sheet, 1 to n in sheet order: three sheets give 1, 2, 3.
    for (size_t i = 0; i < contents_.sheets.size(); ++i) putU16(tabIds, static_cast<uint16_t>(i + 1));
    out_.writeRecord(RRTabId, tabIds);
    verbatim(ObProj);
    verbatim(ObNoMacros);
    verbatim(CodeName);
    single(BuiltInFnGroupCount);
    single(WinProtect);
    single(Protect);
    single(Password);
    single(Prot4Rev);
    single(Prot4RevPass);
    setting(Window1);
    single(Backup);
    single(HideObj);
    setting(Date1904);
    single(CalcPrecision);
    single(RefreshAll);
    single(BookBool);
    single(BookExt);
    writeFontRecords(contents_.fonts, out_);
    writeFormatRecords(contents_.numFormats, out_);
    writeXfRecords(contents_.formats, out_);
    verbatim(XfCrc);
    kept(globals_.xfExt);
    writeStyleRecords(contents_.styles, out_);
    verbatim(TableStyles);
    writePaletteRecord(contents_.palette, out_);
    verbatim(ClrtClient);
    single(UsesElfs);
    // The sheet offsets are unknown until the sheets follow, so writeWorkbook patches these
    // lbPlyPos positions later.
    std::vector<size_t> positions = writeBoundSheetRecords(contents_.boundSheets, out_);
    verbatim(MtrSettings);
    verbatim(ForceFullCalculation);
    single(Country);
    writeExternalReferencesAndNames();
    single(RecalcId);
    kept(globals_.hfPictures);
    writeDrawingGroup();
    writeSharedStrings(contents_.sharedStrings, sharedStringReferences(), out_);
    verbatim(Theme);
    verbatim(CompressPictures);
    verbatim(Compat12);
    kept(globals_.others);
    out_.writeRecord(Eof, nullptr, 0);
    return positions;
}

}  // namespace

std::vector<uint8_t> writeWorkbook(const WorkbookContents& contents) {
    // An empty book is refused before anything is written.
    if (contents.sheets.empty()) throw qrerror("workbook must contain at least one sheet");
    xls::RecordWriter out;
    size_t cells = 0;
    for (const auto& sheet : contents.sheets) cells += sheet->cells().cellCount();
    // Only presizes the buffer: 4096 bytes plus 16 per cell, so 1000 cells reserve 20096 bytes.
    out.reserve(4096 + cells * 16);
    std::vector<size_t> positions = GlobalsWriter(contents, out).run();
    // Every sheet substream is given the same Bof data as the globals.
    const std::vector<uint8_t> globalsBof = contents.globals.bofToWrite();
    for (size_t i = 0; i < contents.sheets.size(); ++i) {
        // Before sheet i is written, its lbPlyPos is set to the stream position where its
        // substream starts.
        out.patchUInt32(positions[i], static_cast<uint32_t>(out.position()));
        writeSheetSubstream(*contents.sheets[i], globalsBof, contents.sharedStrings, out);
    }
    std::vector<uint8_t> file;
    // The finished stream is moved out of the writer and stored with containerEntries in the
    // compound file.
    xls::writeCompoundFile(out.take(), contents.containerEntries, file);
    return file;
}

}  // namespace quire
