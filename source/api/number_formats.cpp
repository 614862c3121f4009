/*
 * Keeps a book's custom number formats keyed by id, and sorts format ids into date and non-date
 * kinds, scanning the format text when the id alone does not decide.
 */
#include "number_formats.h"

namespace quire {

// A text already present returns its existing id. Otherwise the lowest free id from firstCustomId
// to kLastCustomNumFormat is taken, and 0 means no id was free.
int NumFormatRegistry::add(const std::wstring& text, int firstCustomId) {
    for (const auto& entry : formats_) {
        if (entry.second == text) return entry.first;
    }
    for (int id = firstCustomId; id <= kLastCustomNumFormat; ++id) {
        if (formats_.find(id) == formats_.end()) {
            formats_.emplace(id, text);
            return id;
        }
    }
    return 0;
}

const std::wstring* NumFormatRegistry::find(int id) const {
    auto it = formats_.find(id);
    return it == formats_.end() ? nullptr : &it->second;
}

// Built-in ids 14–22 and 45–47 are dates, while 0–13, 37–44, 48 and 49 are not. Every other id
// must have its text checked.
DateIdKind classifyNumFormatId(int id) {
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47)) return DateIdKind::Date;
    if ((id >= 0 && id <= 13) || (id >= 37 && id <= 44) || id == 48 || id == 49) return DateIdKind::NotDate;
    return DateIdKind::ByText;
}

// Any d, m, y, h or s outside quotes and brackets marks a date, so "[Red]0.00" is not a date but
// "dd/mm" is. A null text is not a date.
bool isDateFormatText(const wchar_t* text) {
    if (!text) return false;
    bool inQuotes = false;
    bool inBrackets = false;
    for (; *text; ++text) {
        wchar_t c = *text;
        if (c == L'"') {
            inQuotes = !inQuotes;
            continue;
        }
        if (inQuotes) continue;
        if (c == L'[') {
            inBrackets = true;
            continue;
        }
        if (c == L']') {
            inBrackets = false;
            continue;
        }
        if (inBrackets) continue;
        switch (c) {
            case L'd':
            case L'D':
            case L'm':
            case L'M':
            case L'y':
            case L'Y':
            case L'h':
            case L'H':
            case L's':
            case L'S': return true;
            default: break;
        }
    }
    return false;
}

}  // namespace quire
