// Writing a worksheet substream, in the record order spreadsheet programs expect.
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
#include "sheet_setting_records.h"
#include "shared_string_table.h"
#include "xls/record_writer.h"

namespace quire {
namespace {

namespace Rec = SheetRecord;

// Each range takes 8 bytes, so a full record is 2 + 1026 × 8 = 8210 bytes. 2100 merges are written
// as 1026, 1026 and 48.
constexpr size_t kMergesPerRecord = 1026;

// Writes one sheet in a fixed record order through run(). data_ is a scratch buffer that each step
// refills before calling record(), so a step may not rely on what an earlier step left in it.
class SheetWriter {
public:
    SheetWriter(const SheetImplT& sheet, const std::vector<uint8_t>& globalsBof, const SharedStringTable& strings,
                xls::RecordWriter& out)
        : sheet_(sheet), globalsBof_(globalsBof), strings_(strings), out_(out) {}
    void run();

private:
    // Writes whatever data_ holds at that moment, under the given type.
    void record(uint16_t type) { out_.writeRecord(type, data_); }
    void setting(uint16_t type);
    void writeKept(const std::vector<KeptRecord>& records) {
        for (const auto& kept : records) out_.writeRecord(kept.id, kept.data);
    }
    void writeBof();
    void writeSettingsBeforeCells(size_t& indexPosition);
    void writeRows();
    void writeCells();
    void writeFormula(const FormulaCell& cell);
    void writeStringRecord(const std::wstring& text);
    void writeAfterCells();
    void writeView();
    void writeMergesAndExtensions();
    size_t hyperlinkPlace() const;
    void writeHyperlinks();
    void writeFeatures();
    void writeErrorChecks();

    const SheetImplT& sheet_;
    const std::vector<uint8_t>& globalsBof_;
    const SharedStringTable& strings_;
    xls::RecordWriter& out_;
    std::vector<uint8_t> data_;
};

// The book's BOF is cut or zero-padded to 16 bytes. Bytes 2-3 are then set to 0x0010,
// little-endian, to mark the substream as a worksheet.
void SheetWriter::writeBof() {
    data_ = globalsBof_;
    data_.resize(16);
    data_[2] = 0x10;  // a worksheet substream
    data_[3] = 0x00;
    record(Rec::Bof);
}

// A settings record in our own form, or as it was read while its setting is unchanged.
void SheetWriter::setting(uint16_t type) {
    // `ours` is false when the model writes no such record; choose is then given null. When choose
    // returns null, nothing is written.
    bool ours = sheetSettingData(sheet_, type, data_);
    if (const std::vector<uint8_t>* chosen = sheet_.keptAsRead.choose(type, ours ? &data_ : nullptr))
        out_.writeRecord(type, *chosen);
}

void SheetWriter::writeSettingsBeforeCells(size_t& indexPosition) {
    setting(Rec::Uncalced);
    // Index: no DBCell offsets of our own; ibXF is patched once DefColWidth's place is known.
    const SheetImplT::UsedRange& used = sheet_.usedRange();
    int firstRow = used.firstRow, lastRow = used.lastRow;
    data_.clear();
    // Index layout: a reserved zero, first row, last row (both 32-bit), then ibXF as a zero
    // placeholder.
    putU32(data_, 0);
    putU32(data_, static_cast<uint32_t>(firstRow));
    putU32(data_, static_cast<uint32_t>(lastRow));
    putU32(data_, 0);
    // The placeholder's offset is 4 bytes of record header plus the 12 bytes of the three fields
    // before it.
    indexPosition = out_.position() + 4 + 12;
    record(Rec::Index);

    // These are the settings written before the cells, in this order. Any for which setting()
    // finds no record is left out.
    for (uint16_t type : {Rec::CalcMode,
                          Rec::CalcCount,
                          Rec::CalcRefMode,
                          Rec::CalcIter,
                          Rec::CalcDelta,
                          Rec::CalcSaveRecalc,
                          Rec::PrintRowCol,
                          Rec::PrintGrid,
                          Rec::GridSet,
                          Rec::Guts,
                          Rec::DefaultRowHeight,
                          Rec::WsBool,
                          Rec::HorizontalPageBreaks,
                          Rec::VerticalPageBreaks,
                          Rec::Header,
                          Rec::Footer,
                          Rec::HCenter,
                          Rec::VCenter,
                          Rec::LeftMargin,
                          Rec::RightMargin,
                          Rec::TopMargin,
                          Rec::BottomMargin})
        setting(type);
    // The printer settings records kept as loaded stand just before Setup.
    writeKept(sheet_.printerSettings);
    setting(Rec::Setup);
    setting(Rec::Protect);
    setting(Rec::Password);

    // Patching just before DefColWidth makes ibXF hold that record's file position.
    out_.patchUInt32(indexPosition, static_cast<uint32_t>(out_.position()));
    setting(Rec::DefColWidth);
    setting(Rec::StandardWidth);
    // One 12-byte ColInfo per column range, with a zero reserved word at the end.
    for (const auto& info : sheet_.cols()) {
        data_.clear();
        putU16(data_, info.colFirst);
        putU16(data_, info.colLast);
        putU16(data_, info.coldx);
        putU16(data_, info.ixfe);
        putU16(data_, info.grbit);
        putU16(data_, 0);
        record(Rec::ColInfo);
    }
    writeKept(sheet_.keptBeforeCells);

    data_.clear();
    // Rows go out as 32 bits and columns as 16, followed by a zero reserved word, 14 bytes in all.
    putU32(data_, static_cast<uint32_t>(firstRow));
    putU32(data_, static_cast<uint32_t>(lastRow));
    putU16(data_, static_cast<uint16_t>(used.firstCol));
    putU16(data_, static_cast<uint16_t>(used.lastCol));
    putU16(data_, 0);
    record(Rec::Dimensions);
}

void SheetWriter::writeRows() {
    const CellStore& cells = sheet_.cells();
    // Only rows that have a RowInfo get a Row record. Rows with no cells, or beyond the cell
    // store, get colMic = colMac = 0.
    for (const auto& entry : sheet_.rows()) {
        const RowInfo& info = entry.second;
        int colMic = 0, colMac = 0;
        if (static_cast<size_t>(entry.first) < cells.rowCount()) {
            const auto& words = cells.rowWords(entry.first);
            // Bit 0 of a cell word marks an occupied cell.
            auto first = std::find_if(words.begin(), words.end(), [](uint32_t w) { return (w & 1u) != 0; });
            if (first != words.end()) {
                colMic = static_cast<int>(first - words.begin());
                auto last = std::find_if(words.rbegin(), words.rend(), [](uint32_t w) { return (w & 1u) != 0; });
                // colMac is one past the last occupied column. In an 8-word row occupied at 2 and
                // 5, the reverse search stops at index 5, and rend - last = 8 - 2 = 6.
                colMac = static_cast<int>(words.rend() - last);
            }
        }
        data_.clear();
        putU16(data_, info.rw);
        putU16(data_, static_cast<uint16_t>(colMic));
        putU16(data_, static_cast<uint16_t>(colMac));
        putU16(data_, info.miyRw);
        putU16(data_, 0);
        putU16(data_, 0);
        // Bit 0x0100 is set whatever grbit holds.
        putU16(data_, static_cast<uint16_t>(info.grbit | 0x0100));
        putU16(data_, info.ixfeFlags);
        record(Rec::Row);
    }
}

void SheetWriter::writeFormula(const FormulaCell& cell) {
    // A formula without compiled bytes cannot be written, so the whole save fails here.
    if (cell.formula.empty()) throw qrerror("formula can't be saved: it was not compiled");
    data_.clear();
    putU16(data_, cell.rw);
    putU16(data_, cell.col);
    putU16(data_, cell.ixfe);
    switch (cell.result) {
        case FormulaResult::Number:
        // A number result, or none, is stored as the double itself in the 8-byte value.
        case FormulaResult::None: putF64(data_, cell.num); break;
        default: {
            // Other results use a tagged value: the kind byte (0 string, 1 boolean, 2 error, 3
            // otherwise), the boolean or error code at byte 2, and 0xFFFF in bytes 6-7.
            uint8_t kind = cell.result == FormulaResult::String    ? 0
                           : cell.result == FormulaResult::Boolean ? 1
                           : cell.result == FormulaResult::Error   ? 2
                                                                   : 3;
            uint8_t value[8] = {kind, 0, cell.boolOrError, 0, 0, 0, 0xFF, 0xFF};
            data_.insert(data_.end(), value, value + 8);
            break;
        }
    }
    // Bit 0 of the formula flags is always set. Four zero bytes follow, then the formula bytes.
    putU16(data_, static_cast<uint16_t>(cell.grbit | 0x0001));
    putU32(data_, 0);
    data_.insert(data_.end(), cell.formula.begin(), cell.formula.end());
    record(Rec::Formula);
    // The kept shared-formula records follow their cell. A string result also needs its text in a
    // String record after them.
    writeKept(cell.shared);
    if (cell.result == FormulaResult::String) writeStringRecord(cell.text);
}

// A long cached text goes on in CONTINUE records, each starting again with the flags byte.
void SheetWriter::writeStringRecord(const std::wstring& text) {
    std::u16string units = toUtf16(text);
    // The length is a 16-bit count, so longer text is cut to 65535 units.
    if (units.size() > 65535) units.resize(65535);
    out_.beginRecord(Rec::String);
    out_.writeUInt16(static_cast<uint16_t>(units.size()));
    // The flag byte 0x01 marks two-byte characters.
    out_.writeUInt8(0x01);
    for (char16_t unit : units) {
        // A unit is never split across records. Each CONTINUE repeats the flag byte before the
        // next unit.
        if (out_.roomLeft() < 2) {
            out_.continueRecord();
            out_.writeUInt8(0x01);
        }
        out_.writeUInt16(static_cast<uint16_t>(unit));
    }
    out_.endRecord();
}

namespace {

// Little-endian stores into a record built on the stack.
inline void store16(uint8_t* p, uint16_t v) {
    // Low byte first.
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void store32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// The first six bytes of every fixed-size cell record: row, column and XF index.
inline void storePosition(uint8_t* p, const CellPosition& cell) {
    store16(p, cell.rw);
    store16(p + 2, cell.col);
    store16(p + 4, cell.ixfe);
}

}  // namespace

void SheetWriter::writeCells() {
    const CellStore& cells = sheet_.cells();
    // 16 bytes covers the longest fixed record written here, Number at 14 bytes.
    uint8_t fixed[16];
    // Cells are written row by row, left to right, in the order of the store's words.
    for (size_t row = 0; row < cells.rowCount(); ++row) {
        const auto& words = cells.rowWords(row);
        for (size_t col = 0; col < words.size(); ++col) {
            uint32_t w = words[col];
            if (!(w & 1u)) continue;
            switch (CellStore::kindOf(w)) {
                case CellKind::Rk: {
                    const RkCell& c = cells.rk(w);
                    storePosition(fixed, c);
                    store32(fixed + 6, c.rk);
                    out_.writeRecord(Rec::Rk, fixed, 10);
                    break;
                }
                case CellKind::Number: {
                    const NumberCell& c = cells.number(w);
                    storePosition(fixed, c);
                    // The double's eight bytes are copied as they lie in memory.
                    std::memcpy(fixed + 6, &c.num, 8);
                    out_.writeRecord(Rec::Number, fixed, 14);
                    break;
                }
                case CellKind::LabelSst: {
                    const LabelSstCell& c = cells.labelSst(w);
                    // The index must exist in the table being written, or the save fails.
                    if (!strings_.contains(c.isst)) throw qrerror("StrMap: sst is out of range (2)");
                    storePosition(fixed, c);
                    store32(fixed + 6, c.isst);
                    out_.writeRecord(Rec::LabelSst, fixed, 10);
                    break;
                }
                case CellKind::Blank:
                    storePosition(fixed, cells.blank(w));
                    out_.writeRecord(Rec::Blank, fixed, 6);
                    break;
                case CellKind::BoolErr: {
                    const BoolErrCell& c = cells.boolErr(w);
                    storePosition(fixed, c);
                    fixed[6] = c.bBoolErr;
                    fixed[7] = c.fError;
                    out_.writeRecord(Rec::BoolErr, fixed, 8);
                    break;
                }
                case CellKind::Label: {
                    const LabelCell& c = cells.label(w);
                    data_.clear();
                    putU16(data_, c.rw);
                    putU16(data_, c.col);
                    putU16(data_, c.ixfe);
                    appendUnicodeString(data_, c.text, false);
                    record(Rec::Label);
                    break;
                }
                case CellKind::Formula: writeFormula(cells.formula(w)); break;
                case CellKind::None: break;
            }
        }
    }
}

// The records kept after the cells, with the drawing and the notes at their places among them.
void SheetWriter::writeAfterCells() {
    std::vector<KeptRecord> drawing, notes;
    sheet_.drawing().emit(drawing, notes);
    const auto& kept = sheet_.keptAfterCells;
    // Both places are clamped to the kept list's size, so an out-of-range place writes that group
    // at the end.
    const size_t drawingAt = std::min(sheet_.drawingPlace, kept.size());
    const size_t notesAt = std::min(sheet_.notesPlace, kept.size());
    // The loop runs to size inclusive so that a place equal to size still writes. At a shared
    // place, the drawing comes before the notes. With three kept records and drawingPlace 1, the
    // order is kept[0], drawing, kept[1], kept[2].
    for (size_t i = 0; i <= kept.size(); ++i) {
        if (i == drawingAt) writeKept(drawing);
        if (i == notesAt) writeKept(notes);
        if (i < kept.size()) out_.writeRecord(kept[i].id, kept[i].data);
    }
}

void SheetWriter::writeView() {
    setting(Rec::Window2);
    setting(Rec::Scl);
    setting(Rec::Pane);
    // Selections are written back as loaded, one record each.
    for (const auto& selection : sheet_.selections) out_.writeRecord(Rec::Selection, selection);
}

void SheetWriter::writeMergesAndExtensions() {
    const auto& merges = sheet_.merges();
    for (size_t start = 0; start < merges.size(); start += kMergesPerRecord) {
        size_t count = std::min(kMergesPerRecord, merges.size() - start);
        data_.clear();
        putU16(data_, static_cast<uint16_t>(count));
        for (size_t i = start; i < start + count; ++i) {
            putU16(data_, merges[i].rwFirst);
            putU16(data_, merges[i].rwLast);
            putU16(data_, merges[i].colFirst);
            putU16(data_, merges[i].colLast);
        }
        record(Rec::MergeCells);
    }
    const std::vector<KeptRecord>& kept = sheet_.keptAfterView;
    const size_t linksAt = hyperlinkPlace();
    // The kept records are split at the links' place. SheetExt and the shared features then end
    // the list.
    for (size_t i = 0; i < linksAt; ++i) out_.writeRecord(kept[i].id, kept[i].data);
    writeHyperlinks();
    for (size_t i = linksAt; i < kept.size(); ++i) out_.writeRecord(kept[i].id, kept[i].data);
    setting(Rec::SheetExt);
    writeFeatures();
}

// Where the links stood when they were read; else before data validation and the records the
// application writes after the links.
size_t SheetWriter::hyperlinkPlace() const {
    const std::vector<KeptRecord>& kept = sheet_.keptAfterView;
    // A recorded place is clamped to the kept list's size.
    if (sheet_.hyperlinksAt >= 0) return std::min(static_cast<size_t>(sheet_.hyperlinksAt), kept.size());
    auto after = std::find_if(kept.begin(), kept.end(), [](const KeptRecord& r) {
        return r.id == Rec::DVal || r.id == Rec::Dv || r.id == Rec::CodeName || r.id == Rec::WebPub ||
               r.id == Rec::CellWatch;
    });
    // When none of these records is kept, the result is kept.size(), and the links go last.
    return static_cast<size_t>(after - kept.begin());
}

// Each link as it was read or made, over its range now, and its tooltip after it.
void SheetWriter::writeHyperlinks() {
    for (const Hyperlink& link : sheet_.hyperlinks()) {
        // A link with no record as read gets one built from its target. Either way, its range is
        // set from `ref`.
        data_ = link.record.empty() ? makeHyperlinkRecord(link.ref, link.target) : link.record;
        setHyperlinkRange(data_, link.ref);
        record(Rec::HLink);
        // A tooltip is written only when one followed the link as loaded.
        if (link.tooltip.empty()) continue;
        data_ = link.tooltip;
        setTooltipRange(data_, link.ref);
        record(Rec::HLinkTooltip);
    }
}

// The shared features: the protection options and the ignored-error ranges where theirs were
// read (else the protection first and the error checks after the protection's own records),
// among the kept records of other features.
void SheetWriter::writeFeatures() {
    const SheetFeatures& features = sheet_.features;
    const std::vector<KeptRecord>& kept = features.kept;
    const size_t protectionAt =
        features.protectionAt >= 0 ? std::min(static_cast<size_t>(features.protectionAt), kept.size()) : 0;
    size_t errorsAt = protectionAt;
    if (features.errorChecksAt >= 0) {
        errorsAt = std::min(static_cast<size_t>(features.errorChecksAt), kept.size());
    } else {
        // With no recorded place, the error checks go after the records that follow the
        // protection: ContinueFrt records and Feats of the protection type.
        while (errorsAt < kept.size() &&
               (kept[errorsAt].id == Rec::ContinueFrt ||
                (kept[errorsAt].id == Rec::Feat &&
                 featureTypeOf(kept[errorsAt].data.data(), kept[errorsAt].data.size()) == FeatureType::Protection)))
            ++errorsAt;
    }
    // The loop runs to size inclusive so that places at the end still write. At a shared index,
    // the protection comes first.
    for (size_t i = 0; i <= kept.size(); ++i) {
        if (i == protectionAt) setting(Rec::FeatHdr);  // SheetProtection
        if (i == errorsAt) writeErrorChecks();
        if (i < kept.size()) out_.writeRecord(kept[i].id, kept[i].data);
    }
}

void SheetWriter::writeErrorChecks() {
    const std::vector<IgnoredErrorRange>& ranges = sheet_.ignoredErrors();
    // Nothing is written when there are no ranges and no unreadable error-check Feat is kept.
    if (ranges.empty() && !sheet_.features.errorChecksKept) return;
    out_.writeRecord(Rec::FeatHdr, errorCheckHeader());
    for (const auto& feat : errorCheckFeats(ranges)) out_.writeRecord(Rec::Feat, feat);
}

void SheetWriter::run() {
    // A sheet held as its raw substream is written back whole, and nothing else is written for it.
    if (!sheet_.rawSubstream.empty()) {
        writeKept(sheet_.rawSubstream);
        return;
    }
    writeBof();
    size_t indexPosition = 0;
    writeSettingsBeforeCells(indexPosition);
    writeRows();
    writeCells();
    writeAfterCells();
    writeView();
    writeMergesAndExtensions();
    data_.clear();
    // EOF has no data, so data_ is cleared first.
    record(Rec::Eof);
}

}  // namespace

void writeSheetSubstream(const SheetImplT& sheet, const std::vector<uint8_t>& globalsBof,
                         const SharedStringTable& strings, xls::RecordWriter& out) {
    // Each call builds its own writer for a single run.
    SheetWriter(sheet, globalsBof, strings, out).run();
}

}  // namespace quire
