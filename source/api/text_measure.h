#pragma once
// Measuring cell texts for column auto-fit: pixel extents of text lines in a font, turned into
// column widths in characters of the book's maximum digit width.
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "api/IFontT.h"

namespace quire {

// What a text's width depends on: italic, underline and the other attributes are not drawn wider.
struct MeasuredFont {
    std::wstring name;
    int points = 0;
    bool bold = false;

    bool operator<(const MeasuredFont& other) const {
        return std::tie(name, points, bold) < std::tie(other.name, other.points, other.bold);
    }
};

// One per book, made with it; the font library is started on the first measure. Faces and glyph advances are kept once measured, so that fitting
// a long column costs a table look-up per character.
class TextMeasure {
public:
    // A book without a measurable default font counts 7 pixels to a character.
    static constexpr int kFallbackDigitWidth = 7;

    TextMeasure();
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    // The book's default font sets the unit of widths (its maximum digit width at 96 dots per
    // inch, as the Open XML engine counts pixels) and stands in for fonts that have no name.
    void setDefaultFont(const std::wstring& name, int points);
    // Measured on first need: making a book should not cost a font look-up.
    int maxDigitWidth();

    // The width in characters of the longest line (by characters) of `text`, drawn in `font`
    // (the default font when null) turned by `rotation` degrees (0-180; 255 stacks the
    // characters); -1 when it cannot be measured.
    double textWidth(const std::wstring& text, IFontT<wchar_t>* font, int rotation);
    double textWidth(const std::wstring& text, const MeasuredFont& font, int rotation);

    // The advance width (cx) and line height (cy) of one line in pixels, and its widest
    // character; false when no font file is found for the font.
    struct Extent {
        double cx = 0, cy = 0, widestChar = 0;
    };
    bool lineExtent(const std::wstring& line, const MeasuredFont& font, Extent& extent);

    // Pixel size of a font of `points` points on a 96 dots-per-inch display, rounded to whole
    // pixels as the display's fonts are made.
    static int pixelSize(int points);

private:
    class Face;
    Face* faceFor(const MeasuredFont& font);

    struct Library;
    std::unique_ptr<Library> library_;
    std::map<MeasuredFont, std::unique_ptr<Face>> faces_;  // null: no font file for it
    std::wstring defaultName_ = L"Arial";
    int defaultPoints_ = 10;
    int maxDigitWidth_ = 0;  // 0: not measured since the default font was set
};

}  // namespace quire
