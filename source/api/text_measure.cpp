#include "api/text_measure.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <unordered_map>

#include "api/digit_width.h"
#include "common/text_codec.h"

namespace quire {

namespace {

constexpr int kScreenDpi = 96;
constexpr double kPi = 3.14159265358979323846;
constexpr int kVerticalText = 255;
// Faces kept per book before the cache starts again: a book uses a handful of fonts.
constexpr std::size_t kMaxCachedFaces = 64;

}  // namespace

struct TextMeasure::Library {
    FT_Library handle = nullptr;
    Library() {
        if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
    }
    ~Library() {
        if (handle) FT_Done_FreeType(handle);
    }
};

// An opened font file at one pixel size with the hinted advances of the characters met so far.
class TextMeasure::Face {
public:
    explicit Face(FT_Face face) : face_(face) {
        latin_.fill(-1);
        const FT_Size_Metrics& metrics = face_->size->metrics;
        lineHeight_ = static_cast<double>(metrics.ascender - metrics.descender) / 64.0;
    }
    ~Face() { FT_Done_Face(face_); }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    double lineHeight() const { return lineHeight_; }

    // In 26.6 fixed point; a character the font lacks counts as its missing-glyph box.
    long advance(wchar_t c) {
        const auto code = static_cast<unsigned long>(static_cast<std::make_unsigned_t<wchar_t>>(c));
        if (code < latin_.size() && latin_[code] >= 0) return latin_[code];
        if (code >= latin_.size()) {
            const auto found = others_.find(code);
            if (found != others_.end()) return found->second;
        }
        const FT_UInt glyph = FT_Get_Char_Index(face_, code);
        long width = 0;
        if (FT_Load_Glyph(face_, glyph, FT_LOAD_DEFAULT) == 0) width = face_->glyph->advance.x;
        if (code < latin_.size()) latin_[code] = width;
        else others_.emplace(code, width);
        return width;
    }

private:
    FT_Face face_;
    double lineHeight_ = 0;
    std::array<long, 256> latin_;
    std::unordered_map<unsigned long, long> others_;
};

TextMeasure::TextMeasure() = default;

TextMeasure::~TextMeasure() = default;

int TextMeasure::pixelSize(int points) {
    // Rounded as a display's font of that point size is made (half a pixel up).
    return (points * kScreenDpi + 36) / 72;
}

void TextMeasure::setDefaultFont(const std::wstring& name, int points) {
    defaultName_ = name;
    defaultPoints_ = points;
    maxDigitWidth_ = 0;
}

int TextMeasure::maxDigitWidth() {
    if (maxDigitWidth_ > 0) return maxDigitWidth_;
    const int measured = defaultName_.empty() || defaultPoints_ <= 0
                             ? 0
                             : measureMaxDigitWidth(defaultName_, defaultPoints_ * kScreenDpi / 72.0);
    maxDigitWidth_ = measured > 0 ? measured : kFallbackDigitWidth;
    return maxDigitWidth_;
}

TextMeasure::Face* TextMeasure::faceFor(const MeasuredFont& font) {
    const auto cached = faces_.find(font);
    if (cached != faces_.end()) return cached->second.get();
    if (faces_.size() >= kMaxCachedFaces) faces_.clear();
    std::unique_ptr<Face> made;
    std::string path;
    int index = 0;
    const int pixels = pixelSize(font.points);
    if (!library_) library_ = std::make_unique<Library>();
    if (library_->handle && pixels > 0 && pixels < 4096 && findMetricFontFile(toUtf8(font.name), font.bold, path, index)) {
        FT_Face face = nullptr;
        if (FT_New_Face(library_->handle, path.c_str(), index, &face) == 0) {
            if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) == 0) made = std::make_unique<Face>(face);
            else FT_Done_Face(face);
        }
    }
    return faces_.emplace(font, std::move(made)).first->second.get();
}

bool TextMeasure::lineExtent(const std::wstring& line, const MeasuredFont& font, Extent& extent) {
    Face* face = faceFor(font);
    if (!face) return false;
    long total = 0, widest = 0;
    for (wchar_t c : line) {
        const long advance = face->advance(c);
        total += advance;
        widest = std::max(widest, advance);
    }
    extent.cx = static_cast<double>(total) / 64.0;
    extent.widestChar = static_cast<double>(widest) / 64.0;
    extent.cy = face->lineHeight();
    return true;
}

double TextMeasure::textWidth(const std::wstring& text, IFontT<wchar_t>* font, int rotation) {
    MeasuredFont measured{defaultName_, defaultPoints_, false};
    if (font) {
        const wchar_t* name = font->name();
        // A font without a name is drawn in the book's default face.
        if (name && *name) measured.name = name;
        measured.points = font->size();
        measured.bold = font->bold();
    }
    return textWidth(text, measured, rotation);
}

double TextMeasure::textWidth(const std::wstring& text, const MeasuredFont& font, int rotation) {
    // The longest line by characters, the first of equally long ones.
    std::size_t bestStart = 0, bestLength = 0, start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        if (end - start > bestLength) {
            bestStart = start;
            bestLength = end - start;
        }
        start = end + 1;
    }
    Extent extent;
    const int digitWidth = maxDigitWidth();
    if (digitWidth <= 0 || !lineExtent(text.substr(bestStart, bestLength), font, extent)) return -1.0;
    // Stacked characters need the widest of them.
    if (rotation == kVerticalText) return extent.widestChar / digitWidth;
    if (rotation < 0 || rotation > 180) rotation = 0;
    // Text turned downward takes the room of text turned upward by as much.
    if (rotation > 90) rotation -= 90;
    const double angle = rotation * kPi / 180.0;
    return (extent.cx * std::cos(angle) + extent.cy * std::sin(angle)) / digitWidth;
}

}  // namespace quire
