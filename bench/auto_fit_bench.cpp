// Fits a column of 100,000 rows in each engine: strings of varying length in three fonts and
// numbers in a few formats, then the same column through setAutoFitArea. Prints processor
// seconds per fit.
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "api/book_factory.h"

namespace {

constexpr int kRows = 100000;

// Adds user and system time of this process, each as seconds plus microseconds divided by 10^6, so
// the figures count processor time only.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Returns 0 when setCol reports success and 1 otherwise, so main can add up failures. The book is
// released here, after its sheet, width and error message have been used.
int fitColumn(const char* engine, quire::IBook* book) {
    quire::ISheet* sheet = book->addSheet(L"Data", nullptr);
    quire::IFormat* formats[3];
    const wchar_t* names[] = {L"Arial", L"Calibri", L"Times New Roman"};
    for (int i = 0; i < 3; ++i) {
        quire::IFont* font = book->addFont(nullptr);
        font->setName(names[i]);
        // Three fonts of sizes 10, 11 and 12, with only the second one bold. Only the third format
        // gets number format 4.
        font->setSize(10 + i);
        font->setBold(i == 1);
        formats[i] = book->addFormat(nullptr);
        formats[i]->setFont(font);
        formats[i]->setNumFormat(i == 2 ? 4 : 0);
    }
    for (int row = 0; row < kRows; ++row) {
        if (row % 2 == 0) {
            // String lengths vary with row % 37 and formats rotate with row % 3. For example, row
            // 40 gets "row 40" plus 3 x's in formats[1].
            const std::wstring text = L"row " + std::to_wstring(row) + std::wstring(static_cast<size_t>(row % 37), L'x');
            sheet->writeStr(row, 0, text.c_str(), formats[row % 3], 2);
        } else {
            // For example, row 3 gets 3.75 in formats[0].
            sheet->writeNum(row, 0, row * 1.25, formats[row % 3]);
        }
    }
    double start = cpuSeconds();
    const bool fitted = sheet->setCol(0, 0, -1, nullptr, false);
    const double setColSeconds = cpuSeconds() - start;
    start = cpuSeconds();
    sheet->setAutoFitArea(0, 0, -1, 0);
    const double areaSeconds = cpuSeconds() - start;
    // The width is read after both timings, so reading it is not timed. The book's error message
    // replaces "fitted" when setCol returned false.
    std::printf("%s: setCol(-1) over %d rows %.3f s, setAutoFitArea %.3f s, width %.4f (%s)\n", engine, kRows,
                setColSeconds, areaSeconds, sheet->colWidth(0), fitted ? "fitted" : book->errorMessage());
    book->release();
    return fitted ? 0 : 1;
}

}  // namespace

int main() {
    // Both engines always run, so the exit status is 0, 1 or 2.
    int failures = fitColumn("binary", quire::createBinaryBook());
    failures += fitColumn("open xml", quire::createXmlBook());
    return failures;
}
