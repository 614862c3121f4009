/*
 * Looks up and edits the content types of package parts in the document ContentTypes holds.
 * Override entries name single parts and Default entries name extensions. A lookup tries the
 * overrides by exact name, then without case, then the defaults by extension. Edits replace the
 * content type of a matching entry or append a new one.
 */
#include "xlsx/content_types.h"

#include "common/text_codec.h"
#include "xlsx/package_names.h"

namespace quire {
namespace {

// Compares wide text with narrow text one unit per byte. Only ASCII A–Z fold when ignoring case,
// so "Image1.PNG" equals "image1.png", but non-ASCII characters must match exactly.
bool sameAscii(const std::wstring& a, const std::string& b, bool ignoreCase) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i];
        // Going through unsigned char keeps bytes from 0x80 up positive instead of sign-extending
        // them.
        wchar_t y = static_cast<unsigned char>(b[i]);
        if (ignoreCase) {
            if (x >= L'A' && x <= L'Z') x = static_cast<wchar_t>(x + 32);
            if (y >= L'A' && y <= L'Z') y = static_cast<wchar_t>(y + 32);
        }
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::string ContentTypes::contentType(const std::string& partName) const {
    // Only the lookup normalises the name; setOverride and removeOverride compare partName as
    // given.
    const std::string name = package::normalisePartName(partName);
    const auto& types = document();
    for (std::size_t i = 0; i < types.size_Override(); ++i) {
        const auto& item = types.get_Override(i);
        if (sameAscii(item.get_PartName(), name, false)) return toUtf8(item.get_ContentType());
    }
    // Part names compare without case in packages; an exact match above wins.
    for (std::size_t i = 0; i < types.size_Override(); ++i) {
        const auto& item = types.get_Override(i);
        if (sameAscii(item.get_PartName(), name, true)) return toUtf8(item.get_ContentType());
    }
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    // An extension needs a dot after the last slash with at least one character after it.
    // "/xl/media", "/a.b/c" and "/x." have none and give an empty type.
    if (dot == std::string::npos || dot + 1 == name.size() || (slash != std::string::npos && dot < slash)) return {};
    const std::string extension = name.substr(dot + 1);
    for (std::size_t i = 0; i < types.size_Default(); ++i) {
        const auto& item = types.get_Default(i);
        if (sameAscii(item.get_Extension(), extension, true)) return toUtf8(item.get_ContentType());
    }
    return {};
}

void ContentTypes::setOverride(const std::string& partName, const std::string& contentType) {
    auto& types = document();
    for (std::size_t i = 0; i < types.size_Override(); ++i) {
        auto& item = types.get_Override(i);
        // The match is case-exact here, so a name differing only in case appends a second
        // override.
        if (sameAscii(item.get_PartName(), partName, false)) {
            item.set_ContentType(fromUtf8(contentType));
            return;
        }
    }
    auto& item = types.append_Override();
    item.set_PartName(fromUtf8(partName));
    item.set_ContentType(fromUtf8(contentType));
}

void ContentTypes::addDefault(const std::string& extension, const std::string& contentType) {
    auto& types = document();
    for (std::size_t i = 0; i < types.size_Default(); ++i) {
        auto& item = types.get_Default(i);
        if (sameAscii(item.get_Extension(), extension, true)) {
            item.set_ContentType(fromUtf8(contentType));
            return;
        }
    }
    auto& item = types.append_Default();
    item.set_Extension(fromUtf8(extension));
    item.set_ContentType(fromUtf8(contentType));
}

bool ContentTypes::hasDefault(const std::string& extension) const {
    const auto& types = document();
    for (std::size_t i = 0; i < types.size_Default(); ++i)
        if (sameAscii(types.get_Default(i).get_Extension(), extension, true)) return true;
    return false;
}

void ContentTypes::removeOverride(const std::string& partName) {
    auto& types = document();
    // Walks backwards so that deleting entry i - 1 shifts no entry still to be visited; every
    // exact match is removed, not only the first.
    for (std::size_t i = types.size_Override(); i > 0; --i)
        if (sameAscii(types.get_Override(i - 1).get_PartName(), partName, false)) types.delete_Override(i - 1);
}

}  // namespace quire
