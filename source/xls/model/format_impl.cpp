/*
 * These FormatImplT members need the owning book, which resolves font indexes, holds the number
 * format table, keeps the RGB mode and carries the error message. Each setter for a group of
 * attributes ORs that group's kAtr flag into alignment, so the group is marked as set on this
 * format. Validation failures set the book's message and return false, while successes call ok().
 * copyFrom can take a format from another book: it copies the font into this book and adds any
 * custom number format text to this book's table before taking its id.
 */
#include "format_impl.h"

#include "common/qrerror.h"
#include "book_impl.h"

namespace quire {

// Returns null and sets the message when ifnt matches no font of the book. On success the message
// is not reset.
IFontT<wchar_t>* FormatImplT::font() {
    FontImplT* found = book_->fontByFileIndex(ifnt);
    if (!found) book_->message().set("incorrect font");
    return found;
}

bool FormatImplT::setFont(IFontT<wchar_t>* font) {
    // A negative index means the font does not belong to this book, for example a font from
    // another book. copyFrom avoids this by first adding a copy of the font.
    int fileIndex = book_->fileIndexOfFont(font);
    if (fileIndex < 0) {
        book_->message().set("specified font not found");
        return false;
    }
    ifnt = static_cast<uint16_t>(fileIndex);
    alignment |= kAtrFnt;
    book_->message().ok();
    return true;
}

void FormatImplT::setNumFormat(int numFormat) {
    ifmt = static_cast<uint16_t>(numFormat);
    alignment |= kAtrNum;
}

// Accepts 0 to 180 and also 255. For example, 90 is stored, while 181 or -1 is rejected and leaves
// the format unchanged.
bool FormatImplT::setRotation(int rotation) {
    if (!((rotation >= 0 && rotation <= 180) || rotation == 255)) {
        book_->message().set("rotation must be in range 0-180 or 255");
        return false;
    }
    setAlignmentField(8, 8, rotation);
    book_->message().ok();
    return true;
}

// Only the four sides are set; the diagonal is not.
void FormatImplT::setBorder(int style) {
    setBorderLeft(style);
    setBorderRight(style);
    setBorderTop(style);
    setBorderBottom(style);
}

void FormatImplT::setBorderColor(int color) {
    setBorderLeftColor(color);
    setBorderRightColor(color);
    setBorderTopColor(color);
    setBorderBottomColor(color);
}

// The fill pattern and both pattern colours mark the same kAtrPat group.
void FormatImplT::setFillPattern(int pattern) {
    putField(border2, 26, 6, pattern);
    alignment |= kAtrPat;
}

void FormatImplT::setPatternForegroundColor(int color) {
    putField(fill, 0, 7, color);
    alignment |= kAtrPat;
}

void FormatImplT::setPatternBackgroundColor(int color) {
    putField(fill, 7, 7, color);
    alignment |= kAtrPat;
}

void FormatImplT::setLocked(bool locked) {
    putField(protection, 0, 1, locked);
    alignment |= kAtrProt;
}

void FormatImplT::setHidden(bool hidden) {
    putField(protection, 1, 1, hidden);
    alignment |= kAtrProt;
}

// The RGB mode belongs to the whole book, so setting it here affects every format and font of the
// book.
bool FormatImplT::rgbMode() const { return book_->rgbMode(); }
void FormatImplT::setRgbMode(bool rgbMode) { book_->setRgbMode(rgbMode); }

const wchar_t* FormatImplT::customNumFormatText() {
    // Built-in ids below the first custom id have no text. A custom id whose text is missing from
    // the table also returns null.
    if (ifmt < kFirstBinaryCustomNumFormat) return nullptr;
    const std::wstring* text = book_->numFormats().find(ifmt);
    return text ? text->c_str() : nullptr;
}

void FormatImplT::copyFrom(IFormatT<wchar_t>& source) {
    // The source font may belong to another book, so a copy is added here, because setFont only
    // accepts this book's fonts.
    if (IFontT<wchar_t>* sourceFont = source.font()) {
        IFontT<wchar_t>* copy = book_->addFontCopy(sourceFont);
        setFont(copy);
    }
    int id = source.numFormat();
    // A custom id is re-added by its text so that it refers to the same format in this book's
    // table. An add result of 0 means the table is full. If the source has no text for the id, the
    // id is copied unchanged.
    if (id >= kFirstBinaryCustomNumFormat) {
        auto* privateSource = dynamic_cast<IFormatPrivate<wchar_t>*>(&source);
        const wchar_t* text = privateSource ? privateSource->customNumFormatText() : nullptr;
        if (text) {
            int newId = book_->numFormats().add(text, kFirstBinaryCustomNumFormat);
            if (newId == 0) throw qrerror("maximum number of custom formats is exceeded");
            id = newId;
        }
    }
    setNumFormat(id);
    setAlignH(source.alignH());
    setAlignV(source.alignV());
    setWrap(source.wrap());
    int rotation = source.rotation();
    // Rotation is checked here instead of through setRotation, so an out-of-range value is skipped
    // without setting an error message.
    if ((rotation >= 0 && rotation <= 180) || rotation == 255) setAlignmentField(8, 8, rotation);
    setIndent(source.indent());
    setShrinkToFit(source.shrinkToFit());
    setBorderLeft(source.borderLeft());
    setBorderRight(source.borderRight());
    setBorderTop(source.borderTop());
    setBorderBottom(source.borderBottom());
    setBorderDiagonal(source.borderDiagonal());
    setBorderDiagonalStyle(source.borderDiagonalStyle());
    setFillPattern(source.fillPattern());
    setLocked(source.locked());
    setHidden(source.hidden());
    // -1 means the source has no such colour, so those colours are left as this format already has
    // them.
    auto copyColor = [](int value, auto setter) {
        if (value != -1) setter(value);
    };
    copyColor(source.borderLeftColor(), [&](int c) { setBorderLeftColor(c); });
    copyColor(source.borderRightColor(), [&](int c) { setBorderRightColor(c); });
    copyColor(source.borderTopColor(), [&](int c) { setBorderTopColor(c); });
    copyColor(source.borderBottomColor(), [&](int c) { setBorderBottomColor(c); });
    copyColor(source.borderDiagonalColor(), [&](int c) { setBorderDiagonalColor(c); });
    copyColor(source.patternForegroundColor(), [&](int c) { setPatternForegroundColor(c); });
    copyColor(source.patternBackgroundColor(), [&](int c) { setPatternBackgroundColor(c); });
}

}  // namespace quire
