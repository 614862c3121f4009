// Sheets with pictures built through our interface against the same sheets saved by the
// spreadsheet application: the media bytes are taken from its package, the column widths, row
// heights and anchors from its sheet and drawing (drawing_recipe.py), and the two drawings are
// compared element by element (compare_drawing.py says what is normalised).
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "api/book_factory.h"
#include "application_files.h"
#include "corpus.h"
#include "drawing_samples.h"
#include "external_tools.h"
#include "released.h"

namespace quire::test {
namespace {

using BookPtr = Released<IBook>;

// Files of the application that place pictures only (no hyperlinks on them, no charts).
const char* const kApplicationFiles[] = {
    "image03.xlsx",        "image04.xlsx",        "image05.xlsx",        "image08.xlsx",
    "image10.xlsx",        "image11.xlsx",        "image12.xlsx",        "image14.xlsx",
    "image15.xlsx",        "image16.xlsx",        "image18.xlsx",        "image19.xlsx",
    "image21.xlsx",        "image22.xlsx",        "image23.xlsx",        "image24.xlsx",
    "image27.xlsx",        "image28.xlsx",        "image29.xlsx",        "image30.xlsx",
    "image31.xlsx",        "image32.xlsx",        "image34.xlsx",        "image36.xlsx",
    "image37.xlsx",        "image38.xlsx",        "image39.xlsx",        "image42.xlsx",
    "image44.xlsx",        "image46.xlsx",        "image47.xlsx",        "image50.xlsx",
    "image53.xlsx",        "image54.xlsx",        "image56.xlsx",        "image57.xlsx",
    "image58.xlsx",        "image_anchor01.xlsx", "image_anchor03.xlsx", "image_anchor04.xlsx",
    "image_anchor05.xlsx", "image_anchor06.xlsx", "image_anchor07.xlsx", "object_position02.xlsx",
    "object_position07.xlsx", "object_position10.xlsx", "object_position12.xlsx", "object_position13.xlsx",
    "object_position14.xlsx", "object_position16.xlsx", "object_position17.xlsx", "object_position19.xlsx",
    "object_position20.xlsx",
};

// The exact text buildFromRecipe returns when a size or offset is not a multiple of 9525. The test
// compares the returned string against this constant to tell a skipped file from a failed one, so
// the two must stay the same text.
const char* const kNotWholePixels = "the picture's size is not a whole number of pixels";

// Maps the drawing's editAs word to the number setPicture2 takes: "oneCell" gives 1, "absolute"
// gives 2, and any other word, "twoCell" or an empty one alike, gives 0.
int positionOf(const std::string& editAs) { return editAs == "oneCell" ? 1 : editAs == "absolute" ? 2 : 0; }

// Builds the sheet the recipe describes; "" when it could, else why not.
std::string buildFromRecipe(IBook& book, const std::string& recipe) {
    // The sheet is added before the font check because useDigitWidthSeven probes the book's first
    // sheet, and with no sheet yet it would add one of its own.
    ISheet* sheet = book.addSheet(L"Sheet1", nullptr);
    if (!useDigitWidthSeven(book)) return "no font of digit width 7 (Liberation Sans) installed";
    std::istringstream lines(recipe);
    std::string line;
    // Each recipe line starts with a kind word. Lines of any kind not handled below, blank ones
    // included, are skipped.
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "col") {
            int first = 0, last = 0;
            double width = 0;
            words >> first >> last >> width;
            // Numbers in col, row, hiddenrow and hiddencol records are shifted down by one, so
            // recipe column 1 becomes index 0. Picture rows and columns further down are passed
            // through unchanged.
            if (!sheet->setCol(first - 1, last - 1, width, nullptr, false)) return book.errorMessage();
        } else if (kind == "row") {
            int row = 0;
            double height = 0;
            words >> row >> height;
            if (!sheet->setRow(row - 1, height, nullptr, false)) return book.errorMessage();
        } else if (kind == "hiddenrow") {
            int row = 0;
            words >> row;
            if (!sheet->setRowHidden(row - 1, true)) return book.errorMessage();
        } else if (kind == "hiddencol") {
            int first = 0, last = 0;
            words >> first >> last;
            // The loop runs from first-1 up to last-1, so "hiddencol 2 4" hides indexes 1, 2 and
            // 3.
            for (int col = first - 1; col < last; ++col)
                if (!sheet->setColHidden(col, true)) return book.errorMessage();
        } else if (kind == "picture") {
            std::string file, editAs;
            long long row = 0, col = 0, colOff = 0, rowOff = 0, cx = 0, cy = 0;
            // The fields come in this order: media file name, anchor row and column, column and
            // row offsets, width cx and height cy, and last the editAs word.
            words >> file >> row >> col >> colOff >> rowOff >> cx >> cy >> editAs;
            // The interface places pictures in whole pixels; the application sizes some by their
            // resolution, in parts of a pixel.
            if (cx % 9525 != 0 || cy % 9525 != 0 || colOff % 9525 != 0 || rowOff % 9525 != 0)
                return kNotWholePixels;
            // The name is widened char by char, each byte becoming one wide character.
            const int id = book.addPicture(std::wstring(file.begin(), file.end()).c_str());
            if (id < 0) return std::string("addPicture: ") + book.errorMessage();
            // Sizes and offsets are divided by 9525 to give pixels: a cx of 952500 becomes a width
            // of 100.
            sheet->setPicture2(static_cast<int>(row), static_cast<int>(col), id, static_cast<int>(cx / 9525),
                               static_cast<int>(cy / 9525), static_cast<int>(colOff / 9525),
                               static_cast<int>(rowOff / 9525), positionOf(editAs));
            // The placement's outcome is read from the book's message. Anything other than "ok"
            // ends the build with that message, prefixed with the call's name.
            if (std::string(book.errorMessage()) != "ok") return std::string("setPicture2: ") + book.errorMessage();
        } else if (kind == "other") {
            // Any non-picture anchor makes the sheet unbuildable. The test then fails on this
            // message rather than skipping the file.
            return "the drawing holds an anchor that is not a picture";
        }
    }
    return "";
}

TEST(ApplicationFiles, PicturesPlacedThroughTheInterfaceMatchTheApplicationsDrawing) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
    // image03.xlsx stands for the whole list: if it cannot be fetched, the test is skipped rather
    // than failed.
    if (applicationFile("image03.xlsx").empty()) GTEST_SKIP() << "the shared corpus or python3-lxml is missing";
    int compared = 0, notWhole = 0;
    for (const char* name : kApplicationFiles) {
        SCOPED_TRACE(name);
        const std::string theirs = applicationFile(name);
        // Later files that cannot be fetched are passed over without a failure.
        if (theirs.empty()) continue;
        // A fresh temporary directory per file receives the media bytes that the recipe script
        // takes from the package.
        const std::string media = makeTempDir("quire-drawing-media-");
        std::string recipe;
        const std::string scripts = XLSX_DRAWING_SCRIPTS_DIR;
        // The script's output is captured into recipe. A non-zero exit stops the whole test and
        // shows what was printed.
        ASSERT_EQ(runCommand(systemPython() + " " + shellQuote(scripts + "/drawing_recipe.py") + " " +
                                 shellQuote(theirs) + " " + shellQuote(media),
                             &recipe),
                  0)
            << recipe;
        BookPtr book(createXmlBook());
        const std::string problem = buildFromRecipe(*book, recipe);
        // Files sized in parts of a pixel are counted and skipped, not failed.
        if (problem == kNotWholePixels) {
            ++notWhole;
            continue;
        }
        // Any other refusal is a failure, shown together with the recipe that caused it.
        ASSERT_EQ(problem, "") << recipe;
        const std::string ours = savedForComparison(*book);
        ASSERT_FALSE(ours.empty()) << book->errorMessage();
        std::string differences;
        // Standard error is merged into the captured text, so the comparer's list of differences
        // reaches the failure message.
        const int status = runCommand(systemPython() + " " + shellQuote(scripts + "/compare_drawing.py") + " " +
                                          shellQuote(ours) + " " + shellQuote(theirs) + " 2>&1",
                                      &differences);
        EXPECT_EQ(status, 0) << differences << "recipe:\n" << recipe;
        // Only files whose drawings matched count toward the floor below. A mismatch is reported
        // by EXPECT_EQ, and the loop goes on.
        if (status == 0) ++compared;
    }
    // At least 14 files must compare equal, so a shrinking corpus or a comparer that rejects many
    // files shows up as a failure.
    EXPECT_GE(compared, 14);
    RecordProperty("compared", compared);
    // The totals are printed so each run shows how many files were compared and how many were left
    // out for fractional sizes.
    std::cout << "[ drawings equal to the application's: " << compared << " files; sized in parts of a pixel, not "
              << "comparable: " << notWhole << " ]\n";
}

}  // namespace
}  // namespace quire::test
