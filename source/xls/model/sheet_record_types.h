/*
 * Defines the 16-bit type ids of the records in a worksheet substream, which the settings code and
 * the sheet writer switch on and write with. keptCopy turns a record just read into a KeptRecord,
 * so that a record the model does not interpret can be written back later with its type and bytes
 * unchanged.
 */
#pragma once
#include <cstdint>

#include "cell_store.h"
#include "xls/record_reader.h"

namespace quire {

// Record types of a worksheet substream.
namespace SheetRecord {
// Formula has three ids here: 0x0006, FormulaBiff3 (0x0206) and FormulaBiff4 (0x0406). The writer
// emits only Formula.
constexpr uint16_t Formula = 0x0006, Eof = 0x000A, CalcCount = 0x000C, CalcMode = 0x000D, CalcRefMode = 0x000F,
                   CalcDelta = 0x0010, CalcIter = 0x0011, Protect = 0x0012, Password = 0x0013, Header = 0x0014,
                   Footer = 0x0015, Note = 0x001C, VerticalPageBreaks = 0x001A, HorizontalPageBreaks = 0x001B, Selection = 0x001D,
                   LeftMargin = 0x0026, RightMargin = 0x0027, TopMargin = 0x0028, BottomMargin = 0x0029,
                   PrintRowCol = 0x002A, PrintGrid = 0x002B, Continue = 0x003C, Pane = 0x0041, Pls = 0x004D, Obj = 0x005D,
                   DefColWidth = 0x0055, Uncalced = 0x005E, CalcSaveRecalc = 0x005F, ColInfo = 0x007D, Guts = 0x0080,
                   WsBool = 0x0081, GridSet = 0x0082, HCenter = 0x0083, VCenter = 0x0084, StandardWidth = 0x0099,
                   Scl = 0x00A0, Setup = 0x00A1, MulRk = 0x00BD, MulBlank = 0x00BE, RString = 0x00D6, DbCell = 0x00D7,
                   MsoDrawing = 0x00EC, MergeCells = 0x00E5, LabelSst = 0x00FD, Dimensions = 0x0200, Blank = 0x0201, Number = 0x0203,
                   Label = 0x0204, BoolErr = 0x0205, FormulaBiff3 = 0x0206, String = 0x0207, Row = 0x0208,
                   Index = 0x020B, Array = 0x0221, DefaultRowHeight = 0x0225, Table = 0x0236, Window2 = 0x023E,
                   Rk = 0x027E, TxO = 0x01B6, FormulaBiff4 = 0x0406, SharedFmla = 0x04BC, Bof = 0x0809, SheetExt = 0x0862,
                   HLink = 0x01B8, HLinkTooltip = 0x0800, ContinueFrt = 0x0812, FeatHdr = 0x0867, Feat = 0x0868,
                   FeatHdr11 = 0x0871, Feature11 = 0x0872, List12 = 0x0877, Feature12 = 0x0878;
// Records that stand after the hyperlinks in a sheet substream: data validation, the code name,
// web publishing, watched cells.
constexpr uint16_t DVal = 0x01B2, Dv = 0x01BE, CodeName = 0x01BA, WebPub = 0x0801, CellWatch = 0x086C;
}  // namespace SheetRecord

// A record as read, kept to be written back.
inline KeptRecord keptCopy(const xls::Record& record) {
    KeptRecord kept;
    // The type travels with the bytes, so writing the kept record needs nothing else.
    kept.id = record.type;
    // assign copies `size` bytes into the KeptRecord's own vector, so the copy owns its data.
    kept.data.assign(record.data, record.data + record.size);
    return kept;
}

}  // namespace quire
