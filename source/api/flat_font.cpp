// Font entry points of the C interface: each forwards to one IFont operation.
#include "handles.h"

using namespace quire::flat;

extern "C" {

// The size passes through as a plain int in both directions.
int qrFontSizeW(FontHandle font) { return asFont(font)->size(); }

void qrFontSetSizeW(FontHandle font, int size) { asFont(font)->setSize(size); }

int qrFontItalicW(FontHandle font) { return asFont(font)->italic(); }

// On/off attributes such as italic, strike-out and bold run their int through isTrue.
void qrFontSetItalicW(FontHandle font, int italic) { asFont(font)->setItalic(isTrue(italic)); }

int qrFontStrikeOutW(FontHandle font) { return asFont(font)->strikeOut(); }

void qrFontSetStrikeOutW(FontHandle font, int strikeOut) { asFont(font)->setStrikeOut(isTrue(strikeOut)); }

int qrFontColorW(FontHandle font) { return asFont(font)->color(); }

void qrFontSetColorW(FontHandle font, int color) { asFont(font)->setColor(color); }

int qrFontBoldW(FontHandle font) { return asFont(font)->bold(); }

void qrFontSetBoldW(FontHandle font, int bold) { asFont(font)->setBold(isTrue(bold)); }

int qrFontScriptW(FontHandle font) { return asFont(font)->script(); }

void qrFontSetScriptW(FontHandle font, int script) { asFont(font)->setScript(script); }

int qrFontUnderlineW(FontHandle font) { return asFont(font)->underline(); }

// underline is a plain int rather than a flag, so it skips isTrue, as size, colour and script do.
void qrFontSetUnderlineW(FontHandle font, int underline) { asFont(font)->setUnderline(underline); }

const wchar_t* qrFontNameW(FontHandle font) { return asFont(font)->name(); }

// Returns IFont::setName's int result, unlike the other setters here, which return nothing.
int qrFontSetNameW(FontHandle font, const wchar_t* name) { return asFont(font)->setName(name); }

}  // extern "C"
