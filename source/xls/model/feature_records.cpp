// FeatHdr, SheetProtection and Feat: the records of a sheet's shared features.
#include "feature_records.h"

#include <algorithm>
#include <map>

#include "common/sheet_limits.h"
#include "field_cursor.h"
#include "sheet_record_types.h"
#include "xls/little_endian.h"

namespace quire {
namespace {

// The header that putFrtHeader writes. The feature type sits right after it, at offset 12.
constexpr size_t kFrtHeaderSize = 12;      // rt, grbitFrt, 8 reserved bytes
constexpr size_t kFeatFixedSize = 27;      // header, isf, reserved, cref, cbFeatData, reserved
constexpr size_t kErrorCheckDataSize = 4;  // the flags of FeatFormulaErr2
constexpr size_t kMaxRecordData = 8224;
// (8224 - 27 - 4) / 8 = 1024 ranges of 8 bytes fit in one Feat record.
constexpr size_t kRangesPerFeat = (kMaxRecordData - kFeatFixedSize - kErrorCheckDataSize) / 8;
// Written in the header-data size field of the protection FeatHdr. The error-check header writes 0
// there instead.
constexpr uint32_t kHeaderDataPresent = 0xFFFFFFFF;
constexpr uint16_t kProtectionOptionBits = 0x7FFF;

void putFrtHeader(std::vector<uint8_t>& out, uint16_t type) {
    putU16(out, type);
    // The type plus 10 zero bytes make up the 12 bytes.
    out.insert(out.end(), kFrtHeaderSize - 2, 0);  // no flags, no range
}

}  // namespace

int featureTypeOf(const uint8_t* data, size_t size) {
    // Needs 14 bytes: the 12-byte header and the 2-byte type.
    return size >= kFrtHeaderSize + 2 ? xls::loadU16(data + kFrtHeaderSize) : -1;
}

bool readProtectionOptions(const uint8_t* data, size_t size, uint16_t& options) {
    if (size < kSheetProtectionSize) return false;
    // Offset 19 is the 12-byte header plus isf (2), a reserved byte (1) and the header-data size
    // (4), which is the layout putSheetProtection writes. The 4 option bytes end at 23, which is
    // kSheetProtectionSize. Only the low 15 bits are kept.
    options = static_cast<uint16_t>(xls::loadU32(data + 19) & kProtectionOptionBits);
    return true;
}

void putSheetProtection(std::vector<uint8_t>& out, uint16_t options) {
    putFrtHeader(out, SheetRecord::FeatHdr);
    putU16(out, FeatureType::Protection);
    putU8(out, 1);
    putU32(out, kHeaderDataPresent);
    putU32(out, options & kProtectionOptionBits);
}

// cref is at offset 19 and cbFeatData at 21, and ranges start at 27. The size must match exactly:
// 2 ranges need 27 + 16 + 4 = 47 bytes. One flags value after the ranges applies to all of them.
bool readErrorCheckFeat(const uint8_t* data, size_t size, std::vector<IgnoredErrorRange>& out) {
    if (size < kFeatFixedSize || featureTypeOf(data, size) != FeatureType::ErrorChecks) return false;
    const size_t count = xls::loadU16(data + 19);
    const uint32_t dataSize = xls::loadU32(data + 21);
    if (dataSize != kErrorCheckDataSize || size != kFeatFixedSize + 8 * count + kErrorCheckDataSize) return false;
    const uint32_t flags = xls::loadU32(data + kFeatFixedSize + 8 * count);
    // Ranges are collected locally and appended only at the end, so a rejected range leaves out
    // unchanged.
    std::vector<IgnoredErrorRange> ranges;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + kFeatFixedSize + 8 * i;
        IgnoredErrorRange range;
        range.ref.rwFirst = xls::loadU16(p);
        range.ref.rwLast = xls::loadU16(p + 2);
        range.ref.colFirst = xls::loadU16(p + 4);
        range.ref.colLast = xls::loadU16(p + 6);
        range.flags = flags;
        // A range the sheet cannot hold is no range of ours to list: the record stays as read.
        if (range.ref.rwFirst > range.ref.rwLast || range.ref.colFirst > range.ref.colLast ||
            !kBinarySheet.hasCol(range.ref.colLast))
            return false;
        ranges.push_back(range);
    }
    out.insert(out.end(), ranges.begin(), ranges.end());
    return true;
}

std::vector<uint8_t> errorCheckHeader() {
    std::vector<uint8_t> out;
    putFrtHeader(out, SheetRecord::FeatHdr);
    putU16(out, FeatureType::ErrorChecks);
    putU8(out, 1);
    putU32(out, 0);  // no header data
    return out;
}

// The map groups ranges by flags, and order keeps the flags in first-seen order. Ranges flagged A,
// B, A give one record for A with two ranges, then one for B. A group is split into records of at
// most 1024 ranges, so 2500 ranges give 1024, 1024 and 452.
std::vector<std::vector<uint8_t>> errorCheckFeats(const std::vector<IgnoredErrorRange>& ranges) {
    std::vector<uint32_t> order;
    std::map<uint32_t, std::vector<Ref8>> byFlags;
    for (const auto& range : ranges) {
        auto& refs = byFlags[range.flags];
        if (refs.empty()) order.push_back(range.flags);
        refs.push_back(range.ref);
    }
    std::vector<std::vector<uint8_t>> records;
    for (uint32_t flags : order) {
        const auto& refs = byFlags[flags];
        for (size_t start = 0; start < refs.size(); start += kRangesPerFeat) {
            const size_t count = std::min(kRangesPerFeat, refs.size() - start);
            std::vector<uint8_t> out;
            putFrtHeader(out, SheetRecord::Feat);
            putU16(out, FeatureType::ErrorChecks);
            // These fields and the reserved u16 below fill the 27 fixed bytes that
            // readErrorCheckFeat expects, so a written record reads back.
            putU8(out, 0);
            putU32(out, 0);
            putU16(out, static_cast<uint16_t>(count));
            putU32(out, kErrorCheckDataSize);
            putU16(out, 0);
            for (size_t i = start; i < start + count; ++i) {
                putU16(out, refs[i].rwFirst);
                putU16(out, refs[i].rwLast);
                putU16(out, refs[i].colFirst);
                putU16(out, refs[i].colLast);
            }
            putU32(out, flags);
            records.push_back(std::move(out));
        }
    }
    return records;
}

}  // namespace quire
