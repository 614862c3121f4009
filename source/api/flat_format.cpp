// Format entry points of the C interface: each forwards to one IFormat operation.
#include "handles.h"

using namespace quire::flat;

extern "C" {

// The format's font comes back as a handle that the qrFont entry points accept.
FontHandle qrFormatFontW(FormatHandle format) { return toHandle(asFormat(format)->font()); }

// The font handle is turned back into an IFont pointer with asFont. The int returned is
// IFormat::setFont's result.
int qrFormatSetFontW(FormatHandle format, FontHandle font) { return asFormat(format)->setFont(asFont(font)); }

int qrFormatNumFormatW(FormatHandle format) { return asFormat(format)->numFormat(); }

// The number format is a plain int passed unchanged. Custom ones are made through
// qrBookAddCustomNumFormatW.
void qrFormatSetNumFormatW(FormatHandle format, int numFormat) { asFormat(format)->setNumFormat(numFormat); }

int qrFormatAlignHW(FormatHandle format) { return asFormat(format)->alignH(); }

// Horizontal and vertical alignment are separate ints, each passed through without checks.
void qrFormatSetAlignHW(FormatHandle format, int align) { asFormat(format)->setAlignH(align); }

int qrFormatAlignVW(FormatHandle format) { return asFormat(format)->alignV(); }

void qrFormatSetAlignVW(FormatHandle format, int align) { asFormat(format)->setAlignV(align); }

int qrFormatWrapW(FormatHandle format) { return asFormat(format)->wrap(); }

// wrap runs through isTrue, as do shrink-to-fit, locked and hidden further down.
void qrFormatSetWrapW(FormatHandle format, int wrap) { asFormat(format)->setWrap(isTrue(wrap)); }

int qrFormatRotationW(FormatHandle format) { return asFormat(format)->rotation(); }

// Unlike the other setters here, this returns IFormat::setRotation's int result. The rotation
// value itself is not checked at this level.
int qrFormatSetRotationW(FormatHandle format, int rotation) { return asFormat(format)->setRotation(rotation); }

int qrFormatIndentW(FormatHandle format) { return asFormat(format)->indent(); }

void qrFormatSetIndentW(FormatHandle format, int indent) { asFormat(format)->setIndent(indent); }

int qrFormatShrinkToFitW(FormatHandle format) { return asFormat(format)->shrinkToFit(); }

void qrFormatSetShrinkToFitW(FormatHandle format, int shrinkToFit) {
    asFormat(format)->setShrinkToFit(isTrue(shrinkToFit));
}

// One style is handed to IFormat::setBorder. Reading it back is done side by side through the four
// getters below.
void qrFormatSetBorderW(FormatHandle format, int style) { asFormat(format)->setBorder(style); }

// One colour goes to IFormat::setBorderColor. Reading it back is per side, through the getters
// below.
void qrFormatSetBorderColorW(FormatHandle format, int color) { asFormat(format)->setBorderColor(color); }

// Each side has its own style getter and setter, with the style as a plain int.
int qrFormatBorderLeftW(FormatHandle format) { return asFormat(format)->borderLeft(); }

void qrFormatSetBorderLeftW(FormatHandle format, int style) { asFormat(format)->setBorderLeft(style); }

int qrFormatBorderRightW(FormatHandle format) { return asFormat(format)->borderRight(); }

void qrFormatSetBorderRightW(FormatHandle format, int style) { asFormat(format)->setBorderRight(style); }

int qrFormatBorderTopW(FormatHandle format) { return asFormat(format)->borderTop(); }

void qrFormatSetBorderTopW(FormatHandle format, int style) { asFormat(format)->setBorderTop(style); }

int qrFormatBorderBottomW(FormatHandle format) { return asFormat(format)->borderBottom(); }

void qrFormatSetBorderBottomW(FormatHandle format, int style) { asFormat(format)->setBorderBottom(style); }

// Each side's colour is kept apart from its style, so changing one leaves the other as it is.
int qrFormatBorderLeftColorW(FormatHandle format) { return asFormat(format)->borderLeftColor(); }

void qrFormatSetBorderLeftColorW(FormatHandle format, int color) { asFormat(format)->setBorderLeftColor(color); }

int qrFormatBorderRightColorW(FormatHandle format) { return asFormat(format)->borderRightColor(); }

void qrFormatSetBorderRightColorW(FormatHandle format, int color) { asFormat(format)->setBorderRightColor(color); }

int qrFormatBorderTopColorW(FormatHandle format) { return asFormat(format)->borderTopColor(); }

void qrFormatSetBorderTopColorW(FormatHandle format, int color) { asFormat(format)->setBorderTopColor(color); }

int qrFormatBorderBottomColorW(FormatHandle format) { return asFormat(format)->borderBottomColor(); }

void qrFormatSetBorderBottomColorW(FormatHandle format, int color) { asFormat(format)->setBorderBottomColor(color); }

// The diagonal has three values, each with its own getter and setter: border, style and colour.
int qrFormatBorderDiagonalW(FormatHandle format) { return asFormat(format)->borderDiagonal(); }

void qrFormatSetBorderDiagonalW(FormatHandle format, int border) { asFormat(format)->setBorderDiagonal(border); }

int qrFormatBorderDiagonalStyleW(FormatHandle format) { return asFormat(format)->borderDiagonalStyle(); }

void qrFormatSetBorderDiagonalStyleW(FormatHandle format, int style) {
    asFormat(format)->setBorderDiagonalStyle(style);
}

int qrFormatBorderDiagonalColorW(FormatHandle format) { return asFormat(format)->borderDiagonalColor(); }

void qrFormatSetBorderDiagonalColorW(FormatHandle format, int color) {
    asFormat(format)->setBorderDiagonalColor(color);
}

// The fill pattern works together with the two pattern colours below, and all three are plain
// ints.
int qrFormatFillPatternW(FormatHandle format) { return asFormat(format)->fillPattern(); }

void qrFormatSetFillPatternW(FormatHandle format, int pattern) { asFormat(format)->setFillPattern(pattern); }

int qrFormatPatternForegroundColorW(FormatHandle format) { return asFormat(format)->patternForegroundColor(); }

void qrFormatSetPatternForegroundColorW(FormatHandle format, int color) {
    asFormat(format)->setPatternForegroundColor(color);
}

int qrFormatPatternBackgroundColorW(FormatHandle format) { return asFormat(format)->patternBackgroundColor(); }

void qrFormatSetPatternBackgroundColorW(FormatHandle format, int color) {
    asFormat(format)->setPatternBackgroundColor(color);
}

int qrFormatLockedW(FormatHandle format) { return asFormat(format)->locked(); }

// locked and hidden are flags run through isTrue, and their getters return the interface's value
// as an int.
void qrFormatSetLockedW(FormatHandle format, int locked) { asFormat(format)->setLocked(isTrue(locked)); }

int qrFormatHiddenW(FormatHandle format) { return asFormat(format)->hidden(); }

void qrFormatSetHiddenW(FormatHandle format, int hidden) { asFormat(format)->setHidden(isTrue(hidden)); }

}  // extern "C"
