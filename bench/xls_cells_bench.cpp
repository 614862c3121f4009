// Writes or reads an .xls file of ROWS rows by 10 columns (default 65,000: 650,000 cells), even
// columns numbers, odd columns strings from a pool of 5,000. Prints seconds and peak memory.
#include <cwchar>

#include "api/book_factory.h"
#include "bench_run.h"

namespace {

int writeBook(const std::string& path, int rows) {
    quire::IBook* book = quire::createBinaryBook();
    quire::ISheet* sheet = book->addSheet(L"Data", nullptr);
    const std::vector<std::wstring> pool = bench::stringPool();
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < bench::kCols; ++col) {
            if (col % 2 == 0) sheet->writeNum(row, col, bench::numberAt(row, col), nullptr);
            else sheet->writeStr(row, col, pool[bench::poolIndexAt(row, col)].c_str(), nullptr, 2);
        }
    }
    const bool saved = book->save(bench::widePath(path).c_str(), false);
    if (!saved) std::fprintf(stderr, "save failed: %s\n", book->errorMessage());
    book->release();
    return saved ? 0 : 1;
}

// With readCells false only the file is loaded: the part of a read before any cell is asked for.
int readBook(const std::string& path, int rows, bool readCells) {
    quire::IBook* book = quire::createBinaryBook();
    if (!book->load(bench::widePath(path).c_str(), nullptr)) {
        std::fprintf(stderr, "load failed: %s\n", book->errorMessage());
        book->release();
        return 1;
    }
    quire::ISheet* sheet = book->getSheet(0);
    double sum = 0;
    std::size_t characters = 0;
    for (int row = 0; readCells && row < rows; ++row) {
        for (int col = 0; col < bench::kCols; ++col) {
            if (col % 2 == 0) sum += sheet->readNum(row, col, nullptr);
            else if (const wchar_t* text = sheet->readStr(row, col, nullptr)) characters += std::wcslen(text);
        }
    }
    book->release();
    if (readCells) std::fprintf(stderr, "checksum %.1f %zu\n", sum, characters);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runMain(argc, argv, "write|read|load", 65000,
                          [](const std::string& mode, const std::string& path, int rows) {
                              if (mode == "write") return writeBook(path, rows);
                              if (mode == "read" || mode == "load") return readBook(path, rows, mode == "read");
                              return 2;
                          });
}
