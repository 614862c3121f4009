// Copying formats and fonts in RGB mode, within a book and between books of either kind: the
// colour arrives as stored and every book keeps the colour mode its caller chose.
#include <gtest/gtest.h>

#include "quire.h"

namespace {

using Create = BookHandle (*)();

struct Pair {
    const char* what;
    // Creators for the source and target books; in each pair both are the same kind.
    Create from;
    Create to;
};

TEST(PaletteModeScope, CopiesKeepColoursAndEveryBooksMode) {
    const Pair pairs[] = {{"binary books", qrCreateBookCW, qrCreateBookCW},
                          {"Open XML books", qrCreateXMLBookCW, qrCreateXMLBookCW}};
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.what);
        BookHandle source = pair.from();
        BookHandle target = pair.to();
        FormatHandle format = qrBookAddFormatW(source, nullptr);
        FontHandle font = qrBookAddFontW(source, nullptr);
        qrFormatSetFillPatternW(format, FillPatternSolid);
        qrFormatSetPatternForegroundColorW(format, ColorRed);
        qrFontSetColorW(font, ColorBlue);
        // The colours are recorded before RGB mode is switched on, as the values to expect once it
        // is off again.
        const int storedFill = qrFormatPatternForegroundColorW(format);
        const int storedInk = qrFontColorW(font);
        qrBookSetRgbModeW(source, 1);
        qrBookSetRgbModeW(target, 1);

        // Copies go first into the source book itself, then into the other book.
        for (BookHandle into : {source, target}) {
            FormatHandle formatCopy = qrBookAddFormatW(into, format);
            FontHandle fontCopy = qrBookAddFontW(into, font);
            ASSERT_NE(formatCopy, nullptr) << qrBookErrorMessageW(into);
            ASSERT_NE(fontCopy, nullptr) << qrBookErrorMessageW(into);
            // Copying must not change either book's mode.
            EXPECT_EQ(qrBookRgbModeW(source), 1);
            EXPECT_EQ(qrBookRgbModeW(target), 1);
            EXPECT_EQ(qrFormatPatternForegroundColorW(formatCopy), qrFormatPatternForegroundColorW(format));
            EXPECT_EQ(qrFontColorW(fontCopy), qrFontColorW(font));
            // With RGB mode off, the copy must report the colours stored before RGB mode was on,
            // showing the copy kept them. Switching back on keeps both books in RGB mode for the
            // next copy's checks.
            qrBookSetRgbModeW(into, 0);
            EXPECT_EQ(qrFormatPatternForegroundColorW(formatCopy), storedFill);
            EXPECT_EQ(qrFontColorW(fontCopy), storedInk);
            qrBookSetRgbModeW(into, 1);
        }
        // Target is released before source.
        qrBookReleaseW(target);
        qrBookReleaseW(source);
    }
}

}  // namespace
