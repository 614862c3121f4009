// Sheet names as both engines take them: at most 31 UTF-16 units, unique without regard to the
// case of A to Z.
#pragma once

#include <cstddef>
#include <string>

#include "common/qrerror.h"

namespace quire {

constexpr std::size_t kMaxSheetNameUnits = 31;
constexpr const char* kSheetNameCutWarning = "warning: sheet's name is cut to 31 characters";

bool sameSheetName(const std::wstring& a, const std::wstring& b);

// The name cut to 31 units; `cut` tells whether it had to be.
std::wstring fitSheetName(const std::wstring& name, bool& cut);

// The name a new or renamed sheet takes. A null name fails with `nullMessage`; a long one is cut
// (`cut` tells, for the warning); one that `isTaken` finds on another sheet fails with
// "book already contains such sheet name".
template <class IsTaken>
std::wstring acceptSheetName(const wchar_t* name, const char* nullMessage, IsTaken&& isTaken, bool& cut) {
    if (!name) throw qrerror(nullMessage);
    std::wstring fitted = fitSheetName(name, cut);
    // Two sheets of one name make a file that no program opens.
    if (isTaken(fitted)) throw qrerror("book already contains such sheet name");
    return fitted;
}

}  // namespace quire
