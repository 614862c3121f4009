#include "xls/directory_names.h"

#include "xls/dir_entry.h"

namespace quire::xls {

char16_t directoryUpper(char16_t c) {
    auto minus = [c](int offset) { return static_cast<char16_t>(c - offset); };
    if (c >= u'a' && c <= u'z') return minus(0x20);
    if (c < 0x80) return c;
    // Latin-1: à to þ but the division sign; ÿ has its capital in Latin Extended-A.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return minus(0x20);
    if (c == 0xFF) return 0x178;
    // Latin Extended-A pairs capital and small letters, the small one odd in
    // the first and last runs and even in the middle one; ı has no pair here.
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c & 1) ? minus(1) : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : minus(1);
    // Greek: final sigma goes to sigma like the other small letters.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return minus(0x20);
    if (c == 0x3C2) return 0x3A3;
    // Cyrillic.
    if (c >= 0x430 && c <= 0x44F) return minus(0x20);
    if (c >= 0x450 && c <= 0x45F) return minus(0x50);
    // Full-width Latin.
    if (c >= 0xFF41 && c <= 0xFF5A) return minus(0x20);
    return c;
}

int compareDirectoryNames(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < a.size(); ++i) {
        const char16_t x = directoryUpper(a[i]);
        const char16_t y = directoryUpper(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool validDirectoryName(const std::u16string& name) {
    if (name.empty() || name.size() >= DirEntry::MaxNameUnits) return false;
    for (char16_t c : name)
        if (c == 0 || c == u'/' || c == u'\\' || c == u':' || c == u'!') return false;
    return true;
}

}  // namespace quire::xls
