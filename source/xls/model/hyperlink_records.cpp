// The HLink record and the hyperlink object inside it.
#include "hyperlink_records.h"

#include <algorithm>
#include <cstring>

#include "common/link_text.h"
#include "common/qrerror.h"
#include "common/text_codec.h"
#include "field_cursor.h"

namespace quire {
namespace {

constexpr const char* kRecordError = "error reading HLink";
constexpr const char* kObjectError = "error in reading HyperlinkObj";
// Checked only after the whole record has been built.
constexpr size_t kMaxRecordData = 8224;  // the most data one record holds

// Class identifiers as they are stored: the hyperlink object, and the monikers we read.
constexpr uint8_t kHyperlinkClsid[16] = {0xD0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                         0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
constexpr uint8_t kUrlMonikerClsid[16] = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                          0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
constexpr uint8_t kFileMonikerClsid[16] = {0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                           0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// On reading, any other stream version makes the record unreadable.
constexpr uint32_t kStreamVersion = 2;

// Flags of the hyperlink object: which of its optional fields are present.
constexpr uint32_t kHasMoniker = 0x001, kIsAbsolute = 0x002, kHasLocation = 0x008, kHasDisplayName = 0x010,
                   kHasGuid = 0x020, kHasCreationTime = 0x040, kHasFrameName = 0x080, kMonikerSavedAsString = 0x100;

constexpr uint16_t kFileMonikerEndServer = 0xFFFF;  // no server part in the path
constexpr uint16_t kFileMonikerVersion = 0xDEAD;
constexpr uint16_t kUnicodePathKey = 3;

const wchar_t kUpLevel[] = L"..\\";

// The caller must make sure that 16 bytes are available.
bool sameId(const uint8_t* data, const uint8_t (&id)[16]) { return std::memcmp(data, id, 16) == 0; }

// UTF-16 units of `bytes` bytes, up to the first NUL.
std::wstring utf16Text(FieldCursor& in, size_t bytes) {
    // The loop stops at the first NUL, and setPos(end) then skips the rest, including an odd last
    // byte. Six bytes holding "ab" and a NUL give "ab".
    std::u16string units;
    units.reserve(bytes / 2);
    size_t end = in.pos() + bytes;
    while (in.pos() + 2 <= end) {
        char16_t unit = static_cast<char16_t>(in.u16());
        if (unit == 0) break;
        units.push_back(unit);
    }
    in.setPos(end);
    return fromUtf16(units.data(), units.size());
}

// A string of the hyperlink object: a count of characters with the closing NUL, then the
// characters.
std::wstring hyperlinkString(FieldCursor& in) {
    uint32_t count = in.u32();
    // Comparing the count with left()/2 keeps count*2 within the data, and size_t{count} keeps the
    // product from overflowing 32 bits.
    if (count > in.left() / 2) throw qrerror(kObjectError);
    return utf16Text(in, size_t{count} * 2);
}

std::wstring urlMoniker(FieldCursor& in) {
    // The URL with its NUL; newer writers add a GUID, a version and flags inside the length.
    uint32_t length = in.u32();
    if (length > in.left()) throw qrerror(kObjectError);
    return utf16Text(in, length);
}

std::wstring fileMoniker(FieldCursor& in) {
    // Each level becomes a "..\" prefix, so 2 levels and "a.xls" give "..\..\a.xls".
    uint16_t upLevels = in.u16();
    uint32_t ansiLength = in.u32();
    if (ansiLength > in.left()) throw qrerror(kObjectError);
    std::wstring path;
    for (uint32_t i = 0; i < ansiLength; ++i) {
        uint8_t byte = in.u8();
        if (byte == 0) {
            // Skips the ANSI bytes after the NUL, so the cursor lands after the ANSI path.
            in.skip(ansiLength - i - 1);
            break;
        }
        path.push_back(static_cast<wchar_t>(byte));  // the writer's code page is unknown: read as Latin-1
    }
    in.skip(2 + 2 + 16 + 4);  // end of the server part, version, reserved
    uint32_t unicodeSize = in.u32();
    if (unicodeSize > 0) {
        // The block holds a 4-byte byte count, a 2-byte key and the characters, so it is at least
        // 6 bytes long.
        if (unicodeSize > in.left() || unicodeSize < 6) throw qrerror(kObjectError);
        size_t end = in.pos() + unicodeSize;
        uint32_t bytes = in.u32();
        in.skip(2);  // key value
        if (bytes > end - in.pos()) throw qrerror(kObjectError);
        // When present, the UTF-16 path replaces the ANSI one.
        path = utf16Text(in, bytes);
        in.setPos(end);
    }
    std::wstring text;
    for (uint16_t i = 0; i < upLevels; ++i) text += kUpLevel;
    return text + path;
}

std::wstring moniker(FieldCursor& in) {
    if (in.left() < 16) throw qrerror(kObjectError);
    const uint8_t* id = in.data() + in.pos();
    in.skip(16);
    if (sameId(id, kUrlMonikerClsid)) return urlMoniker(in);
    if (sameId(id, kFileMonikerClsid)) return fileMoniker(in);
    throw qrerror(kObjectError);  // composite, item and other monikers: kept as read
}

void putRange(uint8_t* p, const Ref8& ref) {
    // The four fields are written as little-endian 16-bit values.
    const uint16_t fields[4] = {ref.rwFirst, ref.rwLast, ref.colFirst, ref.colLast};
    for (int i = 0; i < 4; ++i) {
        p[2 * i] = static_cast<uint8_t>(fields[i]);
        p[2 * i + 1] = static_cast<uint8_t>(fields[i] >> 8);
    }
}

void putId(std::vector<uint8_t>& out, const uint8_t (&id)[16]) { out.insert(out.end(), id, id + 16); }

void putUtf16(std::vector<uint8_t>& out, const std::u16string& units) {
    for (char16_t unit : units) putU16(out, static_cast<uint16_t>(unit));
}

void putHyperlinkString(std::vector<uint8_t>& out, const std::wstring& text) {
    std::u16string units = toUtf16(text);
    // The count includes the NUL, so "ab" writes a count of 3 and then 6 bytes.
    putU32(out, static_cast<uint32_t>(units.size() + 1));
    putUtf16(out, units);
    putU16(out, 0);
}

void putUrlMoniker(std::vector<uint8_t>& out, const std::wstring& url) {
    std::u16string units = toUtf16(url);
    putId(out, kUrlMonikerClsid);
    // The length is in bytes and includes the NUL, so an 8-character URL gives 18.
    putU32(out, static_cast<uint32_t>((units.size() + 1) * 2));
    putUtf16(out, units);
    putU16(out, 0);
}

// A file path: levels up, the path in single bytes (ASCII, "?" for anything else) and, when
// that loses characters, the path in UTF-16 as well.
void putFileMoniker(std::vector<uint8_t>& out, std::wstring path) {
    uint16_t upLevels = 0;
    // Both separators are counted, so "../../x" gives 2 levels and the path "x".
    while (upLevels < 0xFFFF && (path.compare(0, 3, L"..\\") == 0 || path.compare(0, 3, L"../") == 0)) {
        path.erase(0, 3);
        ++upLevels;
    }
    std::u16string units = toUtf16(path);
    std::string ansi;
    bool ascii = true;
    for (char16_t unit : units) {
        ascii = ascii && unit < 0x80;
        // Any unit of 0x80 or above becomes "?", and the UTF-16 copy below is then also written.
        ansi.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    putId(out, kFileMonikerClsid);
    putU16(out, upLevels);
    putU32(out, static_cast<uint32_t>(ansi.size() + 1));
    out.insert(out.end(), ansi.begin(), ansi.end());
    putU8(out, 0);
    putU16(out, kFileMonikerEndServer);
    putU16(out, kFileMonikerVersion);
    // These zeros, together with the two 16-bit values just written, match the reader's skip(2 + 2
    // + 16 + 4).
    out.insert(out.end(), 16 + 4, 0);
    // A size of 0 tells the reader that there is no UTF-16 path.
    if (ascii) {
        putU32(out, 0);
        return;
    }
    const uint32_t bytes = static_cast<uint32_t>(units.size() * 2);
    // The added 4 + 2 bytes cover the count and the key, matching the reader's minimum of 6.
    putU32(out, bytes + 4 + 2);
    putU32(out, bytes);
    putU16(out, kUnicodePathKey);
    putUtf16(out, units);
}

// "mailto:", "news:" and the like; one letter before the colon is a drive.
bool startsWithScheme(const std::wstring& text) {
    size_t colon = text.find(L':');
    // A colon at index 1 is a drive letter, so "C:\x" is not a scheme while "mailto:x" is.
    if (colon == std::wstring::npos || colon < 2) return false;
    auto letter = [](wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); };
    if (!letter(text[0])) return false;
    return std::all_of(text.begin() + 1, text.begin() + static_cast<std::ptrdiff_t>(colon), [&](wchar_t c) {
        return letter(c) || (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
    });
}

bool isUncPath(const std::wstring& path) { return path.compare(0, 2, L"\\\\") == 0 || path.compare(0, 2, L"//") == 0; }

bool isAbsolutePath(const std::wstring& path) {
    if (path.size() >= 2 && path[1] == L':') return true;
    return !path.empty() && (path[0] == L'\\' || path[0] == L'/');
}

}  // namespace

bool readHyperlinkRecord(const uint8_t* data, size_t size, Ref8& ref, std::wstring& text) {
    // Any qrerror while parsing, such as reading past the end or finding an unknown moniker,
    // returns false. ref may already be filled in when that happens.
    try {
        FieldCursor in(data, size, kRecordError);
        ref.rwFirst = in.u16();
        ref.rwLast = in.u16();
        ref.colFirst = in.u16();
        ref.colLast = in.u16();
        if (in.left() < 16 || !sameId(data + in.pos(), kHyperlinkClsid)) return false;
        in.skip(16);
        if (in.u32() != kStreamVersion) return false;
        uint32_t flags = in.u32();
        // The display name and frame name are read only to move the cursor past them. The optional
        // fields must be read in this order.
        if (flags & kHasDisplayName) hyperlinkString(in);
        if (flags & kHasFrameName) hyperlinkString(in);
        std::wstring target, location;
        if (flags & kHasMoniker) target = (flags & kMonikerSavedAsString) ? hyperlinkString(in) : moniker(in);
        if (flags & kHasLocation) location = hyperlinkString(in);
        if (flags & kHasGuid) in.skip(16);
        if (flags & kHasCreationTime) in.skip(8);
        text = joinLinkText(target, location);
        return true;
    } catch (const qrerror&) {
        return false;
    }
}

std::vector<uint8_t> makeHyperlinkRecord(const Ref8& ref, const std::wstring& text) {
    const LinkParts parts = splitLinkText(text);
    // The first 8 bytes are reserved for the range, which putRange fills in.
    std::vector<uint8_t> out(8);
    putRange(out.data(), ref);
    putId(out, kHyperlinkClsid);
    putU32(out, kStreamVersion);
    uint32_t flags = parts.location.empty() ? 0u : kHasLocation;
    std::vector<uint8_t> target;
    // "://" anywhere in the target, or a leading scheme, makes a URL moniker, as with
    // "mailto:a@b".
    if (parts.target.find(L"://") != std::wstring::npos || startsWithScheme(parts.target)) {
        flags |= kHasMoniker | kIsAbsolute;
        putUrlMoniker(target, parts.target);
    } else if (isUncPath(parts.target)) {
        flags |= kHasMoniker | kIsAbsolute | kMonikerSavedAsString;
        putHyperlinkString(target, parts.target);
    } else if (!parts.target.empty()) {
        flags |= kHasMoniker | (isAbsolutePath(parts.target) ? kIsAbsolute : 0u);
        putFileMoniker(target, parts.target);
    }
    putU32(out, flags);
    out.insert(out.end(), target.begin(), target.end());
    if (!parts.location.empty()) putHyperlinkString(out, parts.location);
    if (out.size() > kMaxRecordData) throw qrerror("hyperlink is too long");
    return out;
}

void setHyperlinkRange(std::vector<uint8_t>& hlink, const Ref8& ref) {
    // Data too short to hold the range is left untouched.
    if (hlink.size() >= 8) putRange(hlink.data(), ref);
}

void setTooltipRange(std::vector<uint8_t>& tooltip, const Ref8& ref) {
    // The range follows the tooltip's 2-byte type, so at least 10 bytes are needed.
    if (tooltip.size() >= 10) putRange(tooltip.data() + 2, ref);
}

}  // namespace quire
