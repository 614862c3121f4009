#pragma once
#include <cstdint>
#include <vector>

namespace quire {

class SheetImplT;

// Our own form of a settings record of a sheet (calculation, print, page setup, protection,
// default sizes, view), built from the sheet's model. False when the sheet writes no such
// record, for example no Pane on a sheet without a split. One place knows each layout, for
// the writer and for the records kept as read.
bool sheetSettingData(const SheetImplT& sheet, uint16_t type, std::vector<uint8_t>& out);

// Once a load is complete: remembers our own form of every settings record the sheet keeps as
// read, so that the record is written back as read while its setting is unchanged.
void settleSettingsKeptAsRead(SheetImplT& sheet);

}  // namespace quire
