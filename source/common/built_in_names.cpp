/*
 * Maps a one-character built-in name code to its text by indexing a table kept in code order.
 */
#include "common/built_in_names.h"

#include <cstddef>

namespace quire {

const wchar_t* builtInNameText(wchar_t code) {
    static const wchar_t* const names[] = {L"Consolidate_Area", L"Auto_Open",      L"Auto_Close",    L"Extract",
                                           L"Database",         L"Criteria",       L"Print_Area",    L"Print_Titles",
                                           L"Recorder",         L"Data_Form",      L"Auto_Activate", L"Auto_Deactivate",
                                           L"Sheet_Title",      L"_FilterDatabase"};
    // wchar_t may be signed, so negative codes are rejected before the cast; a code past the
    // table's 14 entries, such as 0x0E, gives null.
    if (code < 0 || static_cast<std::size_t>(code) >= sizeof names / sizeof names[0]) return nullptr;
    return names[code];
}

}  // namespace quire
