#pragma once
// Saving, loading and looking into the books of the hyperlink, sheet protection and
// ignored-error tests: the records of a sheet substream as a saved file holds them.
#include <cstdint>
#include <string>
#include <vector>

#include "api/IBookT.h"
#include "biff_stream_edit.h"
#include "released.h"

namespace quire::test {

using BookPtr = Released<IBook>;

// Record types of a sheet substream, as the file format numbers them.
enum : uint16_t {
    kMergeCellsRecord = 0x00E5,
    kHLinkRecord = 0x01B8,
    kDValRecord = 0x01B2,
    kWindow2Record = 0x023E,
    kHLinkTooltipRecord = 0x0800,
    kSheetExtRecord = 0x0862,
    kFeatHdrRecord = 0x0867,  // SheetProtection too: the header of the protection feature
    kFeatRecord = 0x0868,
    kEofRecord = 0x000A,
};
constexpr int kFirstSheetStream = 1;  // substream index of the first sheet; 0 is the globals

// The saved bytes; empty when the save fails.
std::string savedBytes(IBook& book);
// The book loaded from bytes; null when the load fails, with the message in `message`.
BookPtr loadedBook(const std::string& bytes, std::string* message = nullptr);

// The data of every record of the type in a substream, in order.
std::vector<std::vector<uint8_t>> recordsOf(const std::string& file, int substream, uint16_t type);
// The types of a substream's records from its Window2 on.
std::vector<uint16_t> typesAfterView(const std::string& file, int substream);
// Position of the first record of the type in a list of types; -1 when there is none.
int positionOf(const std::vector<uint16_t>& types, uint16_t type);

// The sheet's links as "text r1 r2 c1 c2" lines, in order.
std::vector<std::string> listedLinks(ISheet& sheet);

// Little-endian fields for building expected record data.
void appendU16(std::vector<uint8_t>& out, uint16_t value);
void appendU32(std::vector<uint8_t>& out, uint32_t value);

// Runs a Python script of the system's python on a file; its output, `status` its exit status.
std::string runPythonOn(const std::string& script, const std::string& path, int& status);

}  // namespace quire::test
