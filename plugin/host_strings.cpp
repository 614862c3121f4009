/*
 * Converts text between host strings and the library's wide and 8-bit text. HostText reads a host
 * string once in its constructor: bytes below 0x80 are widened one by one, UTF-8 tagged bytes are
 * decoded by the library, untagged bytes are re-tagged as Windows Latin-1 and fetched back as
 * UTF-16, and any other encoding is fetched from the host as UTF-16. Any failure sets failed_ and
 * leaves the text empty. In the other direction, wide and UTF-16/UTF-32 text is turned into UTF-8
 * by the library before the host string is built, while 8-bit bytes are built with their tag.
 * Hosts from 2012.0 use the string-data record and tagged building; older hosts use convertString,
 * buildString and setStringEncoding.
 */
#include "host_strings.h"

#include <climits>
#include <cstring>
#include <cwchar>
#include <new>
#include <vector>

#include "debug_log.h"
#include "host_api.h"
#include "host_version.h"
#include "common/text_codec.h"

namespace quire_plugin {

namespace {

// An empty string counts as all below 0x80, so it takes the direct widening path in the
// constructor.
bool allBelow0x80(const std::string& bytes) {
    for (unsigned char c : bytes)
        if (c >= 0x80) return false;
    return true;
}

// Strings tagged with these encodings have their stored bytes read first. Latin-1 or MacRoman
// bytes at or above 0x80 then fall through to the UTF-16 path at the end of the constructor.
bool isSingleByteOrAscii(uint32_t encoding) {
    return encoding == kEncodingAscii || encoding == kEncodingUtf8 || encoding == kEncodingWindowsLatin1 ||
           encoding == kEncodingIsoLatin1 || encoding == kEncodingMacRoman;
}

// The host's UTF-16 form of a string as units; false when the host cannot give it.
bool hostUtf16(REALstring text, std::u16string& units) {
    std::string bytes;
    if (!hostStringConverted(text, kEncodingUtf16, bytes)) return false;
    // An odd trailing byte is dropped: for example, 7 bytes give 3 units. The units are copied in
    // the order the host gave them, and normaliseByteOrder settles that order afterwards.
    units.assign(bytes.size() / 2, u'\0');
    if (!units.empty()) std::memcpy(&units[0], bytes.data(), units.size() * 2);
    // Stop at a terminator the host may have included.
    size_t end = 0;
    while (end < units.size() && units[end] != 0) ++end;
    // A zero unit in the middle also ends the text there: the units a, b, 0, c keep only a, b.
    units.resize(end);
    return true;
}

// A leading byte-order mark tells the unit order; it is not part of the text.
void normaliseByteOrder(std::u16string& units) {
    // A first unit of 0xFFFE means every unit has its bytes reversed. Each unit is swapped (0x4100
    // becomes 0x0041), which turns the mark into 0xFEFF so that the next step removes it.
    if (!units.empty() && units[0] == 0xFFFE)
        for (char16_t& unit : units) unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
    if (!units.empty() && units[0] == 0xFEFF) units.erase(0, 1);
    // A 0xFFFE that is still first after the swap and the erase is dropped as well, and no second
    // swap is done.
    if (!units.empty() && units[0] == 0xFFFE) units.erase(0, 1);
}

// A new string of `bytes` tagged `encoding`, built the way the host's version allows.
REALstring buildTagged(const void* bytes, int count, uint32_t encoding) {
    // Newer hosts take the encoding while building the string. Older ones build an untagged
    // string, which is then tagged in a separate step.
    if (hostHasStringData()) return buildStringWithEncoding(bytes, count, encoding);
    REALstring built = buildString(bytes, count);
    setStringEncoding(built, encoding);
    return built;
}

// The text's bytes in `encoding` through the host's text record, released again.
bool copyStringData(REALstring text, uint32_t encoding, std::string& bytes) {
    // The record is zero-initialised so that its pointer and length are defined before the host
    // fills them.
    REALstringData data{};
    if (!getStringData(text, encoding, &data)) return false;
    bool copied = true;
    try {
        // A null data pointer gives empty bytes whatever the stated length.
        bytes.assign(static_cast<const char*>(data.data), data.data ? data.length : 0);
    } catch (const std::bad_alloc&) {
        copied = false;
    }
    // The record is disposed on both outcomes, including after an allocation failure during the
    // copy.
    disposeStringData(&data);
    return copied;
}
}  // namespace

// Asking for kEncodingUnknown returns the bytes as they are stored, without conversion.
bool hostStringBytes(REALstring text, std::string& bytes) { return copyStringData(text, kEncodingUnknown, bytes); }

bool hostStringConverted(REALstring text, uint32_t encoding, std::string& bytes) {
    if (hostHasStringData()) return copyStringData(text, encoding, bytes);
    // Older hosts make a converted copy of the string. Its stored bytes are read, and the copy is
    // unlocked whether or not the read succeeded.
    REALstring converted = convertString(text, encoding);
    if (!converted) return false;
    bool ok = hostStringBytes(converted, bytes);
    unlockString(converted);
    return ok;
}

HostText::HostText(REALstring text) : source_(text) {
    if (!text) return;
    try {
        uint32_t encoding = getStringEncoding(text);
        // Untagged strings and the single-byte families try their stored bytes first, since pure
        // ASCII needs no host conversion.
        if (isSingleByteOrAscii(encoding) || encoding == kEncodingUnknown) {
            std::string bytes;
            if (!hostStringBytes(text, bytes)) {
                failed_ = true;
                return;
            }
            if (allBelow0x80(bytes)) {
                // Each byte becomes one wide character, so "abc" becomes L"abc".
                text_.assign(bytes.begin(), bytes.end());
                return;
            }
            if (encoding == kEncodingUtf8) {
                // Damaged UTF-8 is read by the library's rule, not by whatever the host would do.
                text_ = quire::fromUtf8(bytes);
                return;
            }
            if (encoding == kEncodingUnknown) {
                // Bytes without a stated encoding are taken as single-byte Windows Latin-1 text.
                if (bytes.size() > INT_MAX) {
                    failed_ = true;
                    return;
                }
                REALstring latin1 = buildTagged(bytes.data(), static_cast<int>(bytes.size()), kEncodingWindowsLatin1);
                std::u16string units;
                bool ok = latin1 && hostUtf16(latin1, units);
                // The temporary Latin-1 string is released before the result is checked, so both
                // outcomes release it.
                unlockString(latin1);
                if (!ok) {
                    failed_ = true;
                    return;
                }
                normaliseByteOrder(units);
                text_ = quire::fromUtf16(units.data(), units.size());
                return;
            }
        }
        // UTF-16, UTF-32, other encodings, and single-byte text with high bytes all ask the host
        // for UTF-16.
        std::u16string units;
        if (!hostUtf16(text, units)) {
            failed_ = true;
            return;
        }
        normaliseByteOrder(units);
        text_ = quire::fromUtf16(units.data(), units.size());
    } catch (const std::bad_alloc&) {
        failed_ = true;
        // Partly built text is cleared so that wide() gives the empty text after a failure.
        text_.clear();
    }
}

// Reads source_ again at call time rather than using text_. ASCII and UTF-8 tags give the stored
// bytes; any other tag, including an unknown one, is converted by the host into `encoding`. A nil
// source or a failed read gives an empty string.
std::string HostText::eightBit(uint32_t encoding) const {
    std::string bytes;
    if (!source_) return bytes;
    uint32_t tag = getStringEncoding(source_);
    bool ok = (tag == kEncodingAscii || tag == kEncodingUtf8) ? hostStringBytes(source_, bytes)
                                                              : hostStringConverted(source_, encoding, bytes);
    if (!ok) bytes.clear();
    // Cut at an embedded terminator: the library takes zero-terminated text.
    bytes.resize(std::strlen(bytes.c_str()));
    return bytes;
}

std::string HostText::utf8() const { return eightBit(kEncodingUtf8); }
std::string HostText::singleByte() const { return eightBit(kEncodingWindowsLatin1); }

namespace {

// Valid UTF-8 (made by the library's rule: a surrogate without its partner becomes U+FFFD, the
// rest of the text is kept) as a new host string; the host takes the bytes as they are.
REALstring utf8ToHostString(const std::string& utf8, const char* outOfMemory) {
    // Empty UTF-8 gives nil, so empty library text never becomes an empty host string.
    if (utf8.empty()) return nullptr;
    // The build call takes an int count; longer text gives nil after a debug message.
    if (utf8.size() > INT_MAX) {
        if (debugging()) debugWrite("Count too big for REALBuildUnicodeString.");
        return nullptr;
    }
    REALstring result = buildTagged(utf8.data(), static_cast<int>(utf8.size()), kEncodingUtf8);
    if (!result && debugging()) debugWrite(outOfMemory);
    return result;
}

// Text given as UTF-16 or UTF-32 bytes in the machine's order.
REALstring unitsToHostString(const char* bytes, size_t count, uint32_t encoding) {
    try {
        if (encoding == kEncodingUtf16) {
            // `count` is in bytes; an odd trailing byte is dropped.
            std::u16string units(count / 2, u'\0');
            if (!units.empty()) std::memcpy(&units[0], bytes, units.size() * 2);
            // The round trip through fromUtf16 and toUtf8 is where an unpaired surrogate becomes
            // U+FFFD.
            return utf8ToHostString(quire::toUtf8(quire::fromUtf16(units.data(), units.size())),
                                    "Out of memory in REALBuildUnicodeStringUTF16.");
        }
        // UTF-32 text is read four bytes per character into a wstring; this relies on the 4-byte
        // wchar_t asserted in wideToHostString.
        std::wstring text(count / 4, L'\0');
        if (!text.empty()) std::memcpy(&text[0], bytes, text.size() * 4);
        return utf8ToHostString(quire::toUtf8(std::wstring_view(text)),
                                "Out of memory in REALBuildUnicodeStringUTF32.");
    } catch (const std::bad_alloc&) {
        if (debugging()) debugWrite("Out of memory in REALBuildUnicodeString.");
        return nullptr;
    }
}

}  // namespace

REALstring wideToHostString(const wchar_t* text) {
    static_assert(sizeof(wchar_t) == 4, "library text is UTF-32 here");
    // The count passed on is in bytes, so wcslen is multiplied by 4. Null text gives count 0 and
    // then nil through utf8ToHostString.
    return unitsToHostString(reinterpret_cast<const char*>(text), text ? std::wcslen(text) * 4 : 0, kEncodingUtf32);
}

REALstring bytesToHostString(const char* bytes, size_t count, uint32_t encoding) {
    // These checks only write messages while debugging; they never stop the build.
    if (debugging()) {
        if (encoding == kEncodingUtf16) debugWrite("Error: kREALTextEncodingUTF16 not useful for CString2RB!");
        if (encoding == kEncodingUtf32) debugWrite("Error: kREALTextEncodingUTF32 not useful for CString2RB!");
        if (encoding == kEncodingAscii && bytes)
            for (size_t i = 0; i < count; ++i)
                if (static_cast<unsigned char>(bytes[i]) >= 0x80) {
                    debugWrite("Error: text is not ascii");
                    break;
                }
    }
    if (!bytes) return nullptr;
    // UTF-16 and UTF-32 input is re-encoded, so the resulting host string is tagged UTF-8 rather
    // than the given encoding.
    if (encoding == kEncodingUtf16 || encoding == kEncodingUtf32) return unitsToHostString(bytes, count, encoding);
    if (encoding == kEncodingMacRoman || encoding == kEncodingIsoLatin1 || encoding == kEncodingWindowsLatin1 ||
        encoding == kEncodingUnknown) {
        bool ascii = true;
        // For example, "abc" tagged MacRoman is built as ASCII, while a byte 0xE9 keeps the
        // MacRoman tag. A count of 0 also ends as ASCII.
        for (size_t i = 0; i < count && ascii; ++i) ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
        if (ascii) encoding = kEncodingAscii;
    } else if (encoding != kEncodingAscii && encoding != kEncodingUtf8) {
        // This message is written even when not debugging, and the string is still built with the
        // unrecognised tag.
        debugWrite("Unknown encoding in REALBuildUnicodeString %u", encoding);
    }
    if (count > INT_MAX) return nullptr;
    // This path always builds untagged and then tags, whatever the host's version.
    REALstring result = buildString(bytes, static_cast<int>(count));
    setStringEncoding(result, encoding);
    return result;
}

REALstring cStringToHostString(const char* text, uint32_t encoding) {
    // strlen stops at the first zero byte, so only the text before it is passed on.
    return bytesToHostString(text, text ? std::strlen(text) : 0, encoding);
}

}  // namespace quire_plugin
