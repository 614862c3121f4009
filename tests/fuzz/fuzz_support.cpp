/*
 * Shared tools for the fuzz targets: an invariant check that aborts, a UTF-8 decoder that never
 * rejects input, and an escaper that turns wide text into ASCII for stderr reports.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

namespace quire::fuzz {

void fuzzCheck(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

namespace {

// Length of the UTF-8 sequence starting at lead, 0 for a byte that starts none.
size_t sequenceLength(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::wstring wideFromBytes(const uint8_t* data, size_t size) {
    std::wstring text;
    text.reserve(size);
    for (size_t i = 0; i < size;) {
        const size_t length = sequenceLength(data[i]);
        // A sequence counts only if the lead and all of its continuation bytes lie inside the
        // input; for example C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        bool formed = length > 0 && size - i >= length;
        uint32_t code = length == 2 ? data[i] & 0x1Fu : length == 3 ? data[i] & 0x0Fu : data[i] & 0x07u;
        for (size_t k = 1; formed && k < length; ++k) {
            formed = (data[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (data[i + k] & 0x3Fu);
        }
        if (formed && code <= 0x10FFFF) {
            text += static_cast<wchar_t>(code);
            i += length;
        } else {
            // A malformed sequence emits only its lead byte and resumes at the next byte, so the
            // bytes after it are decoded on their own.
            text += static_cast<wchar_t>(data[i]);
            ++i;
        }
    }
    return text;
}

std::string printable(const std::wstring& text) {
    std::string out;
    for (const wchar_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != L'\\') {
            out += static_cast<char>(c);
        } else {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\u{%X}", static_cast<unsigned>(c));
            out += escape;
        }
    }
    return out;
}

}  // namespace quire::fuzz
