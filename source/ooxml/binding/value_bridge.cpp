/*
 * Converts between XML value text and C++ values for the binding: UTF-8 strings, booleans,
 * doubles, hex and base64 binaries through lmx, enumerations by name table, and doubles back to
 * text with their special spellings.
 */
#include "ooxml/binding/value_bridge.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

#include "common/text_codec.h"

namespace quire::ooxml {

lmx::elmx_error read_value(std::string_view text, std::wstring& value) {
    // The scanner has checked the UTF-8 already; this only decodes it.
    value = fromUtf8(text);
    return lmx::ELMX_OK;
}

std::string write_utf8(std::wstring_view text) { return toUtf8(text); }

lmx::elmx_error read_value(std::string_view text, bool& value) { return lmx::read_boolean(text, value); }

lmx::elmx_error read_value(std::string_view text, double& value) { return lmx::read_double(text, value); }

lmx::elmx_error read_hex(std::string_view text, lmx::c_binary& value) { return lmx::c_binary::from_hex(text, value); }

lmx::elmx_error read_base64(std::string_view text, lmx::c_binary& value) {
    return lmx::c_binary::from_base64(text, value);
}

// value becomes the index of the matching name in names. Exact matches are tried first. Only on a
// miss is XML white space trimmed and the search retried, at most once, since trimmed text has the
// same size next time. For example, " sum " is retried as "sum".
lmx::elmx_error read_enum(std::string_view text, const char* const* names, int count, int& value) {
    for (int i = 0; i < count; ++i) {
        if (std::strlen(names[i]) == text.size() && text.compare(names[i]) == 0) {
            value = i;
            return lmx::ELMX_OK;
        }
    }
    // Enumerations are tokens: surrounding white space does not count.
    const std::string_view trimmed = lmx::trim_xml_space(text);
    if (trimmed.size() != text.size()) return read_enum(trimmed, names, count, value);
    return lmx::ELMX_VALUE_NOT_ENUMERATED;
}

// NaN, INF and -INF are the xsd:double spellings. Other values use to_chars' shortest form that
// reads back to the same double, which fits easily in 64 bytes.
std::string write_double(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace quire::ooxml
