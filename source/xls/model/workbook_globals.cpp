/*
 * Builds the workbook globals of a new book: the BOF, the single-value records with their default
 * bytes, and the lookups over them. setDefaults clears every kept record first, so no record from
 * an earlier file survives into the defaults. bofToWrite chooses between the BOF that was read and
 * the built-in one.
 */
#include "workbook_globals.h"

#include <string>

namespace quire {
namespace {

// Stores the value little-endian, low byte first; for example, 1200 becomes 0xB0, 0x04.
std::vector<uint8_t> u16(uint16_t value) { return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)}; }

std::vector<uint8_t> writeAccessUser(const std::string& user) {
    // XLUnicodeString of the user name, padded with spaces to the record's fixed 112 bytes.
    std::vector<uint8_t> data = {static_cast<uint8_t>(user.size()), 0, 0};
    data.insert(data.end(), user.begin(), user.end());
    // The data is padded to 112 bytes, or cut to that length, so any name past 109 bytes is
    // truncated.
    data.resize(112, ' ');
    return data;
}

// BIFF8, workbook globals, build and year, then the file history and lowest version fields.
const std::vector<uint8_t> kOwnBof = {0x00, 0x06, 0x05, 0x00, 0x9A, 0x20, 0xCD, 0x07,
                                      0xC9, 0xC0, 0x00, 0x00, 0x06, 0x03, 0x00, 0x00};

}  // namespace

std::vector<uint8_t> WorkbookGlobals::bofToWrite() const {
    // It needs the full 16 bytes and a version word of 0x0600 in little-endian order; a BIFF5 BOF
    // or a short one falls back to ours.
    const bool biff8 = bof.size() >= kOwnBof.size() && bof[0] == 0x00 && bof[1] == 0x06;
    return biff8 ? bof : kOwnBof;
}

void WorkbookGlobals::setDefaults() {
    bof = kOwnBof;
    singles.clear();
    verbatim.clear();
    xfExt.clear();
    hfPictures.clear();
    drawingGroup.clear();
    others.clear();
    keptAsRead = SettingsKeptAsRead();
    using namespace GlobalsRecord;
    singles[InterfaceHdr] = u16(1200);
    singles[Mms] = u16(0);
    singles[WriteAccess] = writeAccessUser("quire");
    singles[CodePage] = u16(1200);
    singles[Dsf] = u16(0);
    singles[BuiltInFnGroupCount] = u16(0x0011);
    singles[WinProtect] = u16(0);
    singles[Protect] = u16(0);
    singles[Password] = u16(0);
    singles[Prot4Rev] = u16(0);
    singles[Prot4RevPass] = u16(0);
    singles[Window1] = defaultWindow1();
    singles[Backup] = u16(0);
    singles[HideObj] = u16(0);
    singles[CalcPrecision] = u16(1);
    singles[RefreshAll] = u16(0);
    singles[BookBool] = u16(0);
    singles[UsesElfs] = u16(0);
    singles[Country] = {0x01, 0x00, 0x01, 0x00};
    singles[RecalcId] = {0xC1, 0x01, 0x00, 0x00, 0x54, 0x8D, 0x01, 0x00};
}

std::vector<uint8_t> WorkbookGlobals::defaultWindow1() {
    return {0xE0, 0x01, 0x5A, 0x00, 0xCF, 0x3F, 0x4E, 0x2A, 0x38, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x58, 0x02};
}

const std::vector<uint8_t>* WorkbookGlobals::single(uint16_t type) const {
    auto found = singles.find(type);
    // Returns nullptr when the type has no entry; the pointer lasts only until singles changes.
    return found == singles.end() ? nullptr : &found->second;
}

}  // namespace quire
