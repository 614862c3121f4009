#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace quire {

class FontImplT;
class FormatImplT;
class NumFormatRegistry;
struct BookPalette;
struct StyleRecord;
namespace xls {
class RecordWriter;
}

// Font, Format, XF, Style and Palette records of the workbook globals. Readers take one
// record's data (CONTINUE data merged) into what it describes.
void readFontRecord(FontImplT& font, const uint8_t* data, size_t size, bool biff5);
void readFormatRecord(NumFormatRegistry& numFormats, const uint8_t* data, size_t size, bool biff5);
void readXfRecord(FormatImplT& format, const uint8_t* data, size_t size, bool biff5);
StyleRecord readStyleRecord(const uint8_t* data, size_t size, bool biff5);
void readPaletteRecord(BookPalette& palette, const uint8_t* data, size_t size);

// Writes every font, number format, XF, style (with its StyleExt records) and, when the
// palette changed, the palette, in that order.
void writeFontRecords(const std::vector<std::unique_ptr<FontImplT>>& fonts, xls::RecordWriter& out);
void writeFormatRecords(const NumFormatRegistry& numFormats, xls::RecordWriter& out);
void writeXfRecords(const std::vector<std::unique_ptr<FormatImplT>>& formats, xls::RecordWriter& out);
void writeStyleRecords(const std::vector<StyleRecord>& styles, xls::RecordWriter& out);
void writePaletteRecord(const BookPalette& palette, xls::RecordWriter& out);

}  // namespace quire
