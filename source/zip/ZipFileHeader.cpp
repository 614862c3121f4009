/*
 * Converts one archive entry between its fields and the zip format's byte records. readCentral
 * parses a central directory record, decodes the name, then lets readZip64Extra replace saturated
 * 32-bit values with their Zip64 ones. localRecord and centralRecord encode in the other
 * direction. setFileName keeps the wide name, the UTF-8 bytes and the UTF-8 flag in step.
 */
#include "ZipFileHeader.h"

#include "ZipBytes.h"
#include "ZipNameCodec.h"
#include "common/text_codec.h"

namespace quire::zip {

namespace {

constexpr std::uint16_t zip64Version = 45;

}  // namespace

CZipFileHeader CZipFileHeader::readCentral(ZipFieldReader& record) {
    CZipFileHeader header;
    // Fields are read in the fixed order of the record's 46-byte head. The name, extra field and
    // comment follow, with their lengths taken from that head.
    if (record.u32() != centralSignature) throw CZipException(CZipException::badZipFile);
    header.versionMadeBy = record.u16();
    header.versionNeeded = record.u16();
    header.m_flags = record.u16();
    header.method = record.u16();
    header.dosTime = record.u16();
    header.dosDate = record.u16();
    header.crc32 = record.u32();
    header.compressedSize = record.u32();
    header.uncompressedSize = record.u32();
    const std::uint16_t nameLength = record.u16();
    const std::uint16_t extraLength = record.u16();
    const std::uint16_t commentLength = record.u16();
    header.diskStart = record.u16();
    header.internalAttributes = record.u16();
    header.externalAttributes = record.u32();
    header.localHeaderOffset = record.u32();
    const unsigned char* name = record.bytes(nameLength);
    header.m_rawName.assign(reinterpret_cast<const char*>(name), nameLength);
    const unsigned char* extra = record.bytes(extraLength);
    header.centralExtra.assign(reinterpret_cast<const char*>(extra), extraLength);
    const unsigned char* text = record.bytes(commentLength);
    header.comment.assign(reinterpret_cast<const char*>(text), commentLength);
    // The UTF-8 flag is passed so decodeEntryName can tell how the raw name bytes are encoded.
    header.m_fileName = decodeEntryName(header.m_rawName, (header.m_flags & utf8Name) != 0);
    header.readZip64Extra();
    return header;
}

void CZipFileHeader::readZip64Extra() {
    const auto* data = reinterpret_cast<const unsigned char*>(centralExtra.data());
    ZipFieldReader extra(data, centralExtra.size());
    // Some writers pad the extra field; a block that overruns ends the scan.
    while (extra.remaining() >= 4) {
        const std::uint16_t tag = extra.u16();
        const std::uint16_t size = extra.u16();
        if (size > extra.remaining()) return;
        ZipFieldReader block(extra.bytes(size), size);
        // The block's bytes were already consumed by bytes(size), so continue moves straight on to
        // the next tag.
        if (tag != zip64ExtraTag) continue;
        // Only the fields whose 32-bit value is saturated are present, in this order.
        if (uncompressedSize == max32 && block.remaining() >= 8) uncompressedSize = block.u64();
        if (compressedSize == max32 && block.remaining() >= 8) compressedSize = block.u64();
        if (localHeaderOffset == max32 && block.remaining() >= 8) localHeaderOffset = block.u64();
        // A block too short for a field leaves that field at its saturated value. Only the first
        // Zip64 block found is used.
        if (diskStart == 0xFFFF && block.remaining() >= 4) diskStart = block.u32();
        return;
    }
}

void CZipFileHeader::setFileName(const std::wstring& name) {
    m_fileName = name;
    m_rawName = toUtf8(name);
    // An all-ASCII name clears the UTF-8 flag, and any other name sets it.
    if (isAscii(m_rawName)) m_flags = static_cast<std::uint16_t>(m_flags & ~utf8Name);
    else m_flags = static_cast<std::uint16_t>(m_flags | utf8Name);
}

bool CZipFileHeader::isDirectory() const {
    return !m_rawName.empty() && (m_rawName.back() == '/' || m_rawName.back() == '\\');
}

std::time_t CZipFileHeader::time() const {
    std::tm when{};
    // The date packs years since 1980 in 7 bits, the month in 4 bits and the day in 5 bits. The
    // time packs the hour in 5 bits, the minute in 6 bits and halved seconds in 5 bits. A tm_isdst
    // of -1 lets mktime decide daylight saving.
    when.tm_year = ((dosDate >> 9) & 0x7F) + 80;
    when.tm_mon = ((dosDate >> 5) & 0x0F) - 1;
    when.tm_mday = dosDate & 0x1F;
    when.tm_hour = (dosTime >> 11) & 0x1F;
    when.tm_min = (dosTime >> 5) & 0x3F;
    when.tm_sec = (dosTime & 0x1F) * 2;
    when.tm_isdst = -1;
    return std::mktime(&when);
}

void CZipFileHeader::setTime(std::time_t when) {
    std::tm local{};
    // A failed conversion, or a year that 7 bits counted from 1980 cannot hold, stores the default
    // date with a time of zero.
    if (!localtime_r(&when, &local) || local.tm_year < 80 || local.tm_year > 207) {
        dosDate = 0x21;
        dosTime = 0;
        return;
    }
    dosDate = static_cast<std::uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // Seconds are halved, so an odd second is lost: tm_sec 59 is stored as 29 and reads back as
    // 58.
    dosTime = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

std::string CZipFileHeader::localRecord(bool reserveZip64) const {
    ZipFieldWriter out;
    out.u32(localSignature);
    out.u16(reserveZip64 ? zip64Version : versionNeeded);
    out.u16(m_flags);
    out.u16(method);
    out.u16(dosTime);
    out.u16(dosDate);
    out.u32(crc32);
    // With reserveZip64 both 32-bit sizes are saturated and the real sizes go into a 20-byte extra
    // field: 4 bytes of tag and length plus two 8-byte sizes. They can then be overwritten at
    // localZip64SizesOffset without moving the data.
    out.u32(reserveZip64 ? max32 : static_cast<std::uint32_t>(compressedSize));
    out.u32(reserveZip64 ? max32 : static_cast<std::uint32_t>(uncompressedSize));
    out.u16(static_cast<std::uint16_t>(m_rawName.size()));
    out.u16(reserveZip64 ? 20 : 0);
    out.bytes(m_rawName);
    if (reserveZip64) {
        out.u16(zip64ExtraTag);
        out.u16(16);
        out.u64(uncompressedSize);
        out.u64(compressedSize);
    }
    return out.data();
}

std::string CZipFileHeader::centralRecord() const {
    // A value equal to max32 also moves to Zip64, because the saturated value itself means the
    // real one is in the extra field.
    const bool bigUncompressed = uncompressedSize >= max32;
    const bool bigCompressed = compressedSize >= max32;
    const bool bigOffset = localHeaderOffset >= max32;
    ZipFieldWriter zip64;
    // Fields are added in the order readZip64Extra expects, each only when saturated. For example,
    // a large compressed size alone gives an 8-byte block, which adds 12 bytes to the extra length
    // once its tag and length are counted.
    if (bigUncompressed) zip64.u64(uncompressedSize);
    if (bigCompressed) zip64.u64(compressedSize);
    if (bigOffset) zip64.u64(localHeaderOffset);
    const bool needsZip64 = zip64.size() > 0;
    const std::size_t extraSize = centralExtra.size() + (needsZip64 ? 4 + zip64.size() : 0);
    // The name, extra and comment lengths are 16-bit fields, so oversize values are rejected
    // before any byte is written.
    if (m_rawName.size() > 0xFFFF || extraSize > 0xFFFF || comment.size() > 0xFFFF)
        throw CZipException(CZipException::tooLongData);

    ZipFieldWriter out;
    out.u32(centralSignature);
    out.u16(versionMadeBy);
    out.u16(needsZip64 ? zip64Version : versionNeeded);
    out.u16(m_flags);
    out.u16(method);
    out.u16(dosTime);
    out.u16(dosDate);
    out.u32(crc32);
    out.u32(bigCompressed ? max32 : static_cast<std::uint32_t>(compressedSize));
    out.u32(bigUncompressed ? max32 : static_cast<std::uint32_t>(uncompressedSize));
    out.u16(static_cast<std::uint16_t>(m_rawName.size()));
    out.u16(static_cast<std::uint16_t>(extraSize));
    out.u16(static_cast<std::uint16_t>(comment.size()));
    out.u16(0);
    out.u16(internalAttributes);
    out.u32(externalAttributes);
    out.u32(bigOffset ? max32 : static_cast<std::uint32_t>(localHeaderOffset));
    out.bytes(m_rawName);
    // The Zip64 block is placed before the stored extra field. Its length counts only its data,
    // not its 4-byte head.
    if (needsZip64) {
        out.u16(zip64ExtraTag);
        out.u16(static_cast<std::uint16_t>(zip64.size()));
        out.bytes(zip64.data());
    }
    out.bytes(centralExtra);
    out.bytes(comment);
    return out.data();
}

}  // namespace quire::zip
