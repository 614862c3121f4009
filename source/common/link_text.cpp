/*
 * Splits hyperlink text into a target and a place inside it, and joins the two parts back into one
 * text.
 */
#include "common/link_text.h"

namespace quire {

LinkParts splitLinkText(const std::wstring& text) {
    if (text.find(L"://") != std::wstring::npos) return {text, {}};
    const std::size_t hash = text.find(L'#');
    if (hash != std::wstring::npos) return {text.substr(0, hash), text.substr(hash + 1)};
    if (text.find(L'!') != std::wstring::npos) return {{}, text};
    return {text, {}};
}

std::wstring joinLinkText(const std::wstring& target, const std::wstring& location) {
    if (location.empty()) return target;
    // With no target the place is returned bare, without a leading "#".
    if (target.empty()) return location;
    return target + L"#" + location;
}

}  // namespace quire
