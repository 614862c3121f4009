/*
 * Sheet-name comparison and the 31-unit cut that acceptSheetName applies.
 */
#include "common/sheet_names.h"

#include "common/text_codec.h"
#include "common/ascii_case.h"

namespace quire {

bool sameSheetName(const std::wstring& a, const std::wstring& b) { return sameIgnoringAsciiCase(a, b); }

std::wstring fitSheetName(const std::wstring& name, bool& cut) {
    // The limit counts UTF-16 units, so a character beyond U+FFFF takes two of the 31.
    cut = utf16Length(name) > kMaxSheetNameUnits;
    return cut ? cutToUtf16Units(name, kMaxSheetNameUnits) : name;
}

}  // namespace quire
