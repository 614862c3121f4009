#pragma once
// The shared features of a sheet that the model holds: the protection options (the
// SheetProtection record, which is the header of the protection feature) and the ranges whose
// error checks are ignored (a FeatHdr of the formula-error feature and its Feat records).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sheet_settings.h"

namespace quire {

// Feature types (the isf field of FeatHdr and Feat).
namespace FeatureType {
constexpr int Protection = 2;   // ISFPROTECTION
constexpr int ErrorChecks = 3;  // ISFFEC2
}  // namespace FeatureType

// The feature type of a FeatHdr or Feat record; -1 when the record is too short to say.
int featureTypeOf(const uint8_t* data, size_t size);

// SheetProtection: its layout's size, and the options (EnhancedProtection bits: a set bit
// allows the action) from a record with the type and the options' place; false when the
// record is too short to hold them.
constexpr size_t kSheetProtectionSize = 23;
bool readProtectionOptions(const uint8_t* data, size_t size, uint16_t& options);
void putSheetProtection(std::vector<uint8_t>& out, uint16_t options);

// A Feat of the error-check feature: its ranges, each with the record's flags. False, with
// `out` unchanged, when the record is not laid out as we write it (it is then kept as read).
bool readErrorCheckFeat(const uint8_t* data, size_t size, std::vector<IgnoredErrorRange>& out);

// The FeatHdr of the error-check feature, and its Feat records for the ranges: one per distinct
// flags value in the order the values first appear, each with the ranges of that value (a
// value with more ranges than one record holds gets more records).
std::vector<uint8_t> errorCheckHeader();
std::vector<std::vector<uint8_t>> errorCheckFeats(const std::vector<IgnoredErrorRange>& ranges);

}  // namespace quire
