// The layouts of a worksheet's settings records, as we write them.
#include "sheet_setting_records.h"

#include <algorithm>

#include "feature_records.h"
#include "field_cursor.h"
#include "record_text.h"
#include "sheet_impl.h"
#include "sheet_record_types.h"

namespace quire {
namespace {

namespace Rec = SheetRecord;

// The count goes first, truncated to 16 bits, then six bytes per break. Two breaks give 2 + 12 =
// 14 bytes.
void putPageBreaks(std::vector<uint8_t>& out, const std::vector<PageBreak>& breaks) {
    putU16(out, static_cast<uint16_t>(breaks.size()));
    for (const auto& b : breaks) {
        putU16(out, b.index);
        putU16(out, b.start);
        putU16(out, b.end);
    }
}

// Guts: the room the outline symbols need, from the deepest row and column levels.
void putGuts(std::vector<uint8_t>& out, const SheetImplT& sheet) {
    int rowLevels = 0, colLevels = 0;
    for (const auto& entry : sheet.rows()) rowLevels = std::max(rowLevels, entry.second.outlineLevel());
    for (const auto& info : sheet.cols()) colLevels = std::max(colLevels, info.outlineLevel());
    // The width is 17 plus 12 per level. A deepest row level of 2 gives 17 + 24 = 41 and a level
    // count of 3. With no outline, both values are 0.
    putU16(out, static_cast<uint16_t>(rowLevels ? 17 + 12 * rowLevels : 0));
    putU16(out, static_cast<uint16_t>(colLevels ? 17 + 12 * colLevels : 0));
    putU16(out, static_cast<uint16_t>(rowLevels ? rowLevels + 1 : 0));
    putU16(out, static_cast<uint16_t>(colLevels ? colLevels + 1 : 0));
}

// The fields are written in the struct's order: eight 16-bit values, two doubles and iCopies, 34
// bytes in all. The signed iPageStart goes out as its 16-bit pattern.
void putSetup(std::vector<uint8_t>& out, const Setup& s) {
    putU16(out, s.iPaperSize);
    putU16(out, s.iScale);
    putU16(out, static_cast<uint16_t>(s.iPageStart));
    putU16(out, s.iFitWidth);
    putU16(out, s.iFitHeight);
    putU16(out, s.grbit);
    putU16(out, s.iRes);
    putU16(out, s.iVRes);
    putF64(out, s.numHdr);
    putF64(out, s.numFtr);
    putU16(out, s.iCopies);
}

// icvHdr is held in 16 bits but written as 32. The four zero bytes at the end make the record 18
// bytes long.
void putWindow2(std::vector<uint8_t>& out, const Window2& w) {
    putU16(out, w.grbit);
    putU16(out, w.rwTop);
    putU16(out, w.colLeft);
    putU32(out, w.icvHdr);
    putU16(out, w.wScaleSLV);
    putU16(out, w.wScaleNormal);
    putU32(out, 0);
}

// The record is 10 bytes, the last a zero pad after pnnAcct.
void putPane(std::vector<uint8_t>& out, const Pane& pane) {
    putU16(out, pane.x);
    putU16(out, pane.y);
    putU16(out, pane.rwTop);
    putU16(out, pane.colLeft);
    putU8(out, pane.pnnAcct);
    putU8(out, 0);
}

// SheetExt: the record as loaded with the tab colour set into it, or the base structure.
bool putSheetExt(std::vector<uint8_t>& out, const SheetImplT& sheet) {
    // No record is written when no tab colour is set and none was loaded.
    if (sheet.tabColor() < 0 && sheet.sheetExt.empty()) return false;
    out = sheet.sheetExt;
    // A loaded record shorter than 20 bytes, or none at all, is replaced by the base structure.
    // Its first two bytes repeat the SheetExt type 0x0862, little-endian, and its colour field
    // starts with all seven bits set.
    if (out.size() < 20) {
        out.assign(20, 0);
        out[0] = 0x62;
        out[1] = 0x08;
        out[12] = 20;  // cb: the base structure only
        out[16] = 0x7F;
    }
    // Only the low seven bits of byte 16 take the colour; the top bit is kept. Tab colour 10 over
    // 0xFF gives 0x8A.
    if (sheet.tabColor() >= 0) out[16] = static_cast<uint8_t>((out[16] & 0x80) | (sheet.tabColor() & 0x7F));
    return true;
}

}  // namespace

// `out` is cleared first, so it is empty whenever the result is false. Types this switch does not
// know fall to default and give false.
bool sheetSettingData(const SheetImplT& sheet, uint16_t type, std::vector<uint8_t>& out) {
    out.clear();
    const PageSettings& page = sheet.page();
    const ProtectionSettings& protection = sheet.protection();
    const ViewSettings& view = sheet.view();
    switch (type) {
        case Rec::Uncalced: putU16(out, 0); return true;
        case Rec::CalcMode: putU16(out, sheet.calcMode); return true;
        case Rec::CalcCount: putU16(out, sheet.calcCount); return true;
        // 0 is written when the sheet uses R1C1 references, 1 when it uses A1.
        case Rec::CalcRefMode: putU16(out, sheet.refR1C1() ? 0 : 1); return true;
        case Rec::CalcIter: putU16(out, sheet.calcIter); return true;
        case Rec::CalcDelta: putF64(out, sheet.calcDelta); return true;
        case Rec::CalcSaveRecalc: putU16(out, sheet.calcSaveRecalc); return true;
        case Rec::PrintRowCol: putU16(out, page.printRowCol ? 1 : 0); return true;
        case Rec::PrintGrid: putU16(out, page.printGrid ? 1 : 0); return true;
        case Rec::GridSet: putU16(out, sheet.gridSet); return true;
        case Rec::Guts: putGuts(out, sheet); return true;
        case Rec::DefaultRowHeight:
            putU16(out, sheet.defaultRowHeightFlags);
            putU16(out, sheet.defaultRowHeight);
            return true;
        case Rec::WsBool: putU16(out, sheet.wsBool().grbit); return true;
        case Rec::HorizontalPageBreaks:
            if (sheet.horizontalBreaks().empty()) return false;
            putPageBreaks(out, sheet.horizontalBreaks());
            return true;
        case Rec::VerticalPageBreaks:
            if (sheet.verticalBreaks().empty()) return false;
            putPageBreaks(out, sheet.verticalBreaks());
            return true;
        case Rec::Header:
        case Rec::Footer: {
            const std::wstring& text = type == Rec::Header ? page.header : page.footer;
            // An empty header or footer still gives a record, of zero length.
            if (!text.empty()) appendUnicodeString(out, text, false);
            return true;
        }
        case Rec::HCenter: putU16(out, page.hCenter ? 1 : 0); return true;
        case Rec::VCenter: putU16(out, page.vCenter ? 1 : 0); return true;
        case Rec::LeftMargin: putF64(out, page.leftMargin); return true;
        case Rec::RightMargin: putF64(out, page.rightMargin); return true;
        case Rec::TopMargin: putF64(out, page.topMargin); return true;
        case Rec::BottomMargin: putF64(out, page.bottomMargin); return true;
        case Rec::Setup: putSetup(out, page.setup); return true;
        case Rec::Protect:
            // Protect exists only on a protected sheet. Password also needs a nonzero verifier.
            if (!protection.protect) return false;
            putU16(out, 1);
            return true;
        case Rec::Password:
            if (!protection.protect || !protection.password) return false;
            putU16(out, protection.password);
            return true;
        case Rec::DefColWidth: putU16(out, sheet.defColWidth); return true;
        case Rec::StandardWidth:
            // A zero standard width means no StandardWidth record.
            if (!sheet.standardWidth) return false;
            putU16(out, sheet.standardWidth);
            return true;
        case Rec::Window2: putWindow2(out, view.window2); return true;
        case Rec::Scl:
            if (!view.sclPresent) return false;
            putU16(out, view.sclNumerator);
            putU16(out, view.sclDenominator);
            return true;
        case Rec::Pane:
            if (!view.pane.present) return false;
            putPane(out, view.pane);
            return true;
        case Rec::SheetExt: return putSheetExt(out, sheet);
        case Rec::FeatHdr:  // SheetProtection, the protection feature's header, holds the options
            // A mask of -1 means the sheet has no protection options, so no header is written.
            if (protection.enhancedProtection < 0) return false;
            putSheetProtection(out, static_cast<uint16_t>(protection.enhancedProtection));
            return true;
        default: return false;
    }
}

void settleSettingsKeptAsRead(SheetImplT& sheet) {
    // The callback is the same function SheetWriter::setting uses, so the form remembered here and
    // the form built at write time come from one layout.
    sheet.keptAsRead.settle(
        [&sheet](uint16_t type, std::vector<uint8_t>& out) { return sheetSettingData(sheet, type, out); });
}

}  // namespace quire
