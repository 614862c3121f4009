// Colours, fonts, formats and pictures of the source book re-created in the destination book,
// each once per copy.
#include <string>

#include "copy/copier.h"

namespace quire::copy {

namespace {
// A colour property that has no value to copy.
constexpr int kNoColor = -1;
// Palette indexes; anything else outside RGB mode is a special value (default, automatic, ...)
// that means the same in every book.
constexpr int kFirstPaletteIndex = 8;
// Outside RGB mode, only indexes 8 to 63 are turned into RGB and packed again.
constexpr int kLastPaletteIndex = 63;
// The formats every reader knows by number. Other numbers below the first custom one mean a
// locale's format, or whatever text the book gives them.
bool isStandardNumFormat(int id) {
    // Numbers 0 to 4, 9 to 22, 37 to 40 and 45 to 49 are standard. Example: 14 is set by number as
    // it is, while 5 to 8 are looked up as text first.
    return (id >= 0 && id <= 4) || (id >= 9 && id <= 22) || (id >= 37 && id <= 40) || (id >= 45 && id <= 49);
}
}  // namespace

// Returns the colour value to use in the destination. Within one book, and for special values
// outside RGB mode, the value is returned unchanged. Otherwise the colour is unpacked to red,
// green and blue in the source and packed again in the destination. In RGB mode every value is
// unpacked this way.
int Copier::mapColor(int color) {
    if (sameBook_) return color;
    const bool sourceRgb = f_.qrBookRgbModeW(sourceBook_) != 0;
    if (!sourceRgb && (color < kFirstPaletteIndex || color > kLastPaletteIndex)) return color;
    int red = 0, green = 0, blue = 0;
    f_.qrBookColorUnpackW(sourceBook_, color, &red, &green, &blue);
    if (trace_) trace("rgb color", std::to_string(red) + ", " + std::to_string(green) + ", " + std::to_string(blue));
    const int mapped = f_.qrBookColorPackW(destBook_, red, green, blue);
    if (trace_) trace("color", mapped);
    return mapped;
}

// Returns the destination font that matches a source font. The fonts_ cache makes each source font
// cost one added font per copy. A failed add returns null and is not cached, so the next call
// tries again. A colour of kNoColor leaves the new font's colour as the destination made it.
FontHandle Copier::mapFont(FontHandle font) {
    if (!font || sameBook_) return font;
    const auto known = fonts_.find(font);
    if (known != fonts_.end()) return known->second;
    FontHandle copy = f_.qrBookAddFontW(destBook_, nullptr);
    if (!copy) return nullptr;
    f_.qrFontSetSizeW(copy, f_.qrFontSizeW(font));
    f_.qrFontSetItalicW(copy, f_.qrFontItalicW(font));
    f_.qrFontSetStrikeOutW(copy, f_.qrFontStrikeOutW(font));
    const int color = f_.qrFontColorW(font);
    if (color != kNoColor) f_.qrFontSetColorW(copy, mapColor(color));
    f_.qrFontSetBoldW(copy, f_.qrFontBoldW(font));
    f_.qrFontSetScriptW(copy, f_.qrFontScriptW(font));
    f_.qrFontSetUnderlineW(copy, f_.qrFontUnderlineW(font));
    if (const wchar_t* name = f_.qrFontNameW(font)) {
        const std::wstring kept = name;  // the result buffer is the source book's
        f_.qrFontSetNameW(copy, kept.c_str());
    }
    if (trace_) trace("copy font");
    fonts_.emplace(font, copy);
    return copy;
}

// Returns the destination format that matches a source format, made once per copy and cached in
// formats_. A failed add returns null without caching.
FormatHandle Copier::mapFormat(FormatHandle format) {
    if (!format || sameBook_) return format;
    const auto known = formats_.find(format);
    if (known != formats_.end()) return known->second;
    FormatHandle copy = f_.qrBookAddFormatW(destBook_, nullptr);
    if (!copy) return nullptr;
    copyFormatProperties(format, copy);
    if (trace_) trace("copy format");
    formats_.emplace(format, copy);
    return copy;
}

// Standard numbers are set as they are. Other numbers are looked up as text in the source; without
// text the number is set unchanged. Otherwise the text is added to the destination and the number
// it gives is used. Example: source 164 could become 165. A result of 0 or less is recorded, and
// the destination format keeps its number format.
void Copier::copyCustomNumFormat(FormatHandle source, FormatHandle dest) {
    const int id = f_.qrFormatNumFormatW(source);
    // Any other format's identifier is its book's own (binary books give custom texts numbers
    // from 50 on too): the destination gets the same text.
    const wchar_t* text = isStandardNumFormat(id) ? nullptr : f_.qrBookCustomNumFormatW(sourceBook_, id);
    if (!text) {
        f_.qrFormatSetNumFormatW(dest, id);
        return;
    }
    const std::wstring kept = text;
    const int destId = f_.qrBookAddCustomNumFormatW(destBook_, kept.c_str());
    if (destId > 0) f_.qrFormatSetNumFormatW(dest, destId);
    else warnings_.add(Loss::SettingRefused, destMessage());
}

// Copies the number format, alignment, protection, fill and borders. Each colour is mapped, and
// kNoColor is left out. The font is mapped once through mapFont and is set only when one comes
// back.
void Copier::copyFormatProperties(FormatHandle s, FormatHandle d) {
    copyCustomNumFormat(s, d);
    f_.qrFormatSetAlignHW(d, f_.qrFormatAlignHW(s));
    f_.qrFormatSetAlignVW(d, f_.qrFormatAlignVW(s));
    f_.qrFormatSetWrapW(d, f_.qrFormatWrapW(s));
    f_.qrFormatSetRotationW(d, f_.qrFormatRotationW(s));
    f_.qrFormatSetIndentW(d, f_.qrFormatIndentW(s));
    f_.qrFormatSetShrinkToFitW(d, f_.qrFormatShrinkToFitW(s));
    f_.qrFormatSetLockedW(d, f_.qrFormatLockedW(s));
    f_.qrFormatSetHiddenW(d, f_.qrFormatHiddenW(s));
    f_.qrFormatSetFillPatternW(d, f_.qrFormatFillPatternW(s));
    f_.qrFormatSetBorderLeftW(d, f_.qrFormatBorderLeftW(s));
    f_.qrFormatSetBorderRightW(d, f_.qrFormatBorderRightW(s));
    f_.qrFormatSetBorderTopW(d, f_.qrFormatBorderTopW(s));
    f_.qrFormatSetBorderBottomW(d, f_.qrFormatBorderBottomW(s));
    f_.qrFormatSetBorderDiagonalW(d, f_.qrFormatBorderDiagonalW(s));
    f_.qrFormatSetBorderDiagonalStyleW(d, f_.qrFormatBorderDiagonalStyleW(s));
    // All seven pairs use the left-border getter and setter types, so every pair must share those
    // signatures.
    struct ColorProperty {
        decltype(Functions::qrFormatBorderLeftColorW) get;
        decltype(Functions::qrFormatSetBorderLeftColorW) set;
    };
    const ColorProperty colors[] = {
        {f_.qrFormatBorderLeftColorW, f_.qrFormatSetBorderLeftColorW},
        {f_.qrFormatBorderRightColorW, f_.qrFormatSetBorderRightColorW},
        {f_.qrFormatBorderTopColorW, f_.qrFormatSetBorderTopColorW},
        {f_.qrFormatBorderBottomColorW, f_.qrFormatSetBorderBottomColorW},
        {f_.qrFormatBorderDiagonalColorW, f_.qrFormatSetBorderDiagonalColorW},
        {f_.qrFormatPatternForegroundColorW, f_.qrFormatSetPatternForegroundColorW},
        {f_.qrFormatPatternBackgroundColorW, f_.qrFormatSetPatternBackgroundColorW},
    };
    for (const ColorProperty& property : colors) {
        const int color = property.get(s);
        if (color != kNoColor) property.set(d, mapColor(color));
    }
    if (FontHandle font = mapFont(f_.qrFormatFontW(s))) f_.qrFormatSetFontW(d, font);
}

// Returns the destination picture index for a source picture, adding its data once per copy.
// Failures are cached as -1 too, so a picture is read only once. An error type, or missing or
// empty data, gives -1 without a warning here.
int Copier::mapPicture(int index) {
    if (index < 0 || sameBook_) return index;
    const auto known = pictures_.find(index);
    if (known != pictures_.end()) return known->second;
    const char* data = nullptr;
    unsigned size = 0;
    const int type = f_.qrBookGetPictureW(sourceBook_, index, &data, &size);
    if (trace_) trace("copy picture", index);
    int copy = -1;
    if (type != PictureTypeError && data && size > 0) {
        copy = f_.qrBookAddPicture2W(destBook_, data, size);
        if (copy < 0) warnings_.add(Loss::PictureRefused, destMessage());
    }
    pictures_.emplace(index, copy);
    return copy;
}

}  // namespace quire::copy
