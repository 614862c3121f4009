/*
 * Reads and writes the properties of one font element in an Open XML style sheet, for either file
 * flavour. Each property lives in the first child element of its kind. Getters return a default
 * when that child is absent, setters reuse the child or append one, and the has* methods report
 * presence alone. Colours pass through the Styles object's readColor and writeColor, and the RGB
 * mode belongs to Styles rather than to the font. copyFrom takes the whole element from a font of
 * this same class and otherwise copies property by property through the public interface.
 */
#include "xlsx/xml_font_impl.h"

#include <cmath>

#include "api/enums.h"

namespace quire {

namespace {

// Underline values as the file names them: single, double, singleAccounting, doubleAccounting, none.
constexpr int kFileUnderline[] = {UnderlineSingle, UnderlineDouble, UnderlineSingleacc, UnderlineDoubleacc,
                                  UnderlineNone};

// A boolean property element: present with val true (or no val) means on.
template <class Font, class Size, class Get>
bool flag(const Font& font, Size size, Get get) {
    // Only the first element of the kind is read; a present element whose val is false reads as
    // off.
    return (font.*size)() > 0 && (font.*get)(0).get_val();
}

template <class Font, class Size, class Get, class Append>
void setFlag(Font& font, Size size, Get get, Append append, bool value) {
    // Setting false keeps the element with val false rather than removing it, so the matching has*
    // method still reports the property as present afterwards.
    auto& property = (font.*size)() > 0 ? (font.*get)(0) : (font.*append)();
    property.set_val(value);
}

}  // namespace

template <class TCHAR, class Tag>
XMLFontImplT<TCHAR, Tag>::XMLFontImplT(Styles<Tag>* styles, FontElement* font) : styles_(styles), font_(font) {
    // Every method uses both pointers without checking them, so null is refused here with an
    // exception.
    if (!styles) throw qrerror("XMLFontImplT(): styles can't be 0");
    if (!font) throw qrerror("XMLFontImplT(): font can't be 0");
}

template <class TCHAR, class Tag>
int XMLFontImplT<TCHAR, Tag>::size() const {
    // The stored size is a double rounded to the nearest integer with lround, so 10.5 gives 11 and
    // 9.4 gives 9; a font with no sz element reports 11.
    return font_->size_sz() ? static_cast<int>(std::lround(font_->get_sz(0).get_val())) : 11;
}
template <class TCHAR, class Tag>
void XMLFontImplT<TCHAR, Tag>::setSize(int size) {
    (font_->size_sz() ? font_->get_sz(0) : font_->append_sz()).set_val(static_cast<double>(size));
}
template <class TCHAR, class Tag>
bool XMLFontImplT<TCHAR, Tag>::italic() const {
    return flag(*font_, &FontElement::size_i, &FontElement::get_i);
}
template <class TCHAR, class Tag>
void XMLFontImplT<TCHAR, Tag>::setItalic(bool italic) {
    setFlag(*font_, &FontElement::size_i, &FontElement::get_i, &FontElement::append_i, italic);
}
template <class TCHAR, class Tag>
bool XMLFontImplT<TCHAR, Tag>::strikeOut() const {
    return flag(*font_, &FontElement::size_strike, &FontElement::get_strike);
}
template <class TCHAR, class Tag>
void XMLFontImplT<TCHAR, Tag>::setStrikeOut(bool strikeOut) {
    setFlag(*font_, &FontElement::size_strike, &FontElement::get_strike, &FontElement::append_strike, strikeOut);
}
template <class TCHAR, class Tag>
bool XMLFontImplT<TCHAR, Tag>::bold() const {
    return flag(*font_, &FontElement::size_b, &FontElement::get_b);
}
template <class TCHAR, class Tag>
void XMLFontImplT<TCHAR, Tag>::setBold(bool bold) {
    setFlag(*font_, &FontElement::size_b, &FontElement::get_b, &FontElement::append_b, bold);
}

template <class TCHAR, class Tag>
int XMLFontImplT<TCHAR, Tag>::color() const {
    // Without a colour element the font reports the default foreground and does not ask the style
    // sheet.
    if (!font_->size_color()) return ColorDefaultForeground;
    return styles_->readColor(font_->get_color(0));
}
template <class TCHAR, class Tag>
void XMLFontImplT<TCHAR, Tag>::setColor(int color) {
    // The automatic colour (the binary format's 0x7FFF) is a font without a colour here: no index
    // of the file's palette stands for it.
    if (color == ColorAuto) {
        while (font_->size_color()) font_->delete_color(0);
        return;
    }
    // The reused element is reset to a default one before writeColor fills it, so no attribute of
    // the previous colour survives beside the new one.
    auto& element = font_->size_color() ? font_->get_color(0) : font_->append_color();
    element = std::remove_reference_t<decltype(element)>();
    styles_->writeColor(element, color);
}

template <class TCHAR, class Tag>
int XMLFontImplT<TCHAR, Tag>::script() const {
    if (!font_->size_vertAlign()) return ScriptNormal;
    const int value = font_->get_vertAlign(0).get_val();  // baseline, superscript, subscript
    // Any stored value other than 1 or 2, including baseline, reads as normal.
    return value == 1 ? ScriptSuper : value == 2 ? ScriptSub : ScriptNormal;
}
template <class TCHAR, class Tag>
void XMLFontImplT<TCHAR, Tag>::setScript(int script) {
    while (font_->size_vertAlign()) font_->delete_vertAlign(0);
    // Every vertAlign element was removed first, so ScriptNormal or any unknown value leaves the
    // font with none, which reads back as ScriptNormal.
    if (script == ScriptSuper) font_->append_vertAlign().set_val(1);
    if (script == ScriptSub) font_->append_vertAlign().set_val(2);
}

template <class TCHAR, class Tag>
int XMLFontImplT<TCHAR, Tag>::underline() const {
    if (!font_->size_u()) return UnderlineNone;
    const auto& u = font_->get_u(0);
    // A u element with no val attribute reads as a single underline.
    if (!u.isset_val()) return UnderlineSingle;
    const int value = u.get_val();
    // The stored value indexes kFileUnderline, so 2 gives UnderlineSingleacc; values outside 0 to
    // 4 read as no underline.
    return value >= 0 && value < 5 ? kFileUnderline[value] : UnderlineNone;
}
template <class TCHAR, class Tag>
void XMLFontImplT<TCHAR, Tag>::setUnderline(int underline) {
    while (font_->size_u()) font_->delete_u(0);
    // Only indexes 0 to 3 are written, so UnderlineNone or an unknown value leaves no u element,
    // which reads back as UnderlineNone.
    for (int i = 0; i < 4; ++i)
        if (kFileUnderline[i] == underline) font_->append_u().set_val(i);
}

template <class TCHAR, class Tag>
const TCHAR* XMLFontImplT<TCHAR, Tag>::name() {
    // The copy is kept in nameResult_ so the returned pointer stays valid until the next call of
    // name; a font without a name gives an empty string.
    nameResult_ = font_->size_name() ? font_->get_name(0).get_val() : std::wstring();
    return nameResult_.c_str();
}
template <class TCHAR, class Tag>
bool XMLFontImplT<TCHAR, Tag>::setName(const TCHAR* name) {
    // A null name is refused with false and leaves the element unchanged.
    if (!name) return false;
    (font_->size_name() ? font_->get_name(0) : font_->append_name()).set_val(name);
    return true;
}

template <class TCHAR, class Tag>
bool XMLFontImplT<TCHAR, Tag>::hasSize() const {
    return font_->size_sz() > 0;
}
template <class TCHAR, class Tag>
bool XMLFontImplT<TCHAR, Tag>::hasItalic() const {
    return font_->size_i() > 0;
}
template <class TCHAR, class Tag>
bool XMLFontImplT<TCHAR, Tag>::hasStrikeOut() const {
    return font_->size_strike() > 0;
}
template <class TCHAR, class Tag>
bool XMLFontImplT<TCHAR, Tag>::hasColor() const {
    return font_->size_color() > 0;
}
template <class TCHAR, class Tag>
bool XMLFontImplT<TCHAR, Tag>::hasBold() const {
    return font_->size_b() > 0;
}
template <class TCHAR, class Tag>
bool XMLFontImplT<TCHAR, Tag>::hasScript() const {
    return font_->size_vertAlign() > 0;
}
template <class TCHAR, class Tag>
bool XMLFontImplT<TCHAR, Tag>::hasUnderline() const {
    return font_->size_u() > 0;
}
template <class TCHAR, class Tag>
bool XMLFontImplT<TCHAR, Tag>::hasName() const {
    return font_->size_name() > 0;
}
template <class TCHAR, class Tag>
bool XMLFontImplT<TCHAR, Tag>::rgbMode() const {
    return styles_->rgbMode();
}
template <class TCHAR, class Tag>
void XMLFontImplT<TCHAR, Tag>::setRgbMode(bool rgbMode) {
    styles_->setRgbMode(rgbMode);
}

template <class TCHAR, class Tag>
void XMLFontImplT<TCHAR, Tag>::copyFrom(IFontT<TCHAR>& other) {
    // The identity check avoids assigning an element to itself when a font is copied onto its own
    // element.
    if (auto* same = dynamic_cast<XMLFontImplT*>(&other)) {
        // Same engine: the element as it stands, including properties no setter reaches.
        if (same->font_ != font_) *font_ = *same->font_;
        return;
    }
    auto* known = dynamic_cast<IFontPrivate<TCHAR>*>(&other);
    // A source that does not implement IFontPrivate cannot say which properties it sets, so every
    // property is copied from it.
    auto has = [&](bool (IFontPrivate<TCHAR>::*test)() const) { return !known || (known->*test)(); };
    if (has(&IFontPrivate<TCHAR>::hasSize)) setSize(other.size());
    if (has(&IFontPrivate<TCHAR>::hasItalic)) setItalic(other.italic());
    if (has(&IFontPrivate<TCHAR>::hasStrikeOut)) setStrikeOut(other.strikeOut());
    if (has(&IFontPrivate<TCHAR>::hasBold)) setBold(other.bold());
    if (has(&IFontPrivate<TCHAR>::hasScript)) setScript(other.script());
    if (has(&IFontPrivate<TCHAR>::hasUnderline)) setUnderline(other.underline());
    if (has(&IFontPrivate<TCHAR>::hasColor)) {
        const int color = other.color();
        // A colour of -1 from the source is skipped and leaves this font's colour as it is.
        if (color != -1) setColor(color);
    }
    if (has(&IFontPrivate<TCHAR>::hasName))
        if (const TCHAR* name = other.name()) setName(name);
}

// Instantiated for wide characters in both the normal and the strict flavour.
template class XMLFontImplT<wchar_t, excelNormal_tag>;
template class XMLFontImplT<wchar_t, excelStrict_tag>;

}  // namespace quire
