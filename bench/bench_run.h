// What the cell benchmarks share: the grid they write and read (rows given on the command line,
// 10 columns, even columns numbers, odd columns strings from a pool of 5,000) and the figures
// they print, in the form bench/run_all.py reads.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "api/book_factory.h"

namespace bench {

constexpr int kCols = 10;
constexpr int kPool = 5000;

inline std::vector<std::wstring> stringPool() {
    std::vector<std::wstring> pool(kPool);
    for (int i = 0; i < kPool; ++i) pool[i] = L"string value " + std::to_wstring(i);
    return pool;
}

inline double numberAt(int row, int col) { return row * 0.5 + col; }
inline int poolIndexAt(int row, int col) { return (row * (kCols / 2) + col / 2) % kPool; }

inline std::wstring widePath(const std::string& path) { return std::wstring(path.begin(), path.end()); }

// Writes the grid into a new sheet of `book` and saves it; 0 on success.
inline int writeGrid(quire::IBook* book, const std::string& path, int rows) {
    quire::ISheet* sheet = book->addSheet(L"Data", nullptr);
    const std::vector<std::wstring> pool = stringPool();
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            if (col % 2 == 0) sheet->writeNum(row, col, numberAt(row, col), nullptr);
            else sheet->writeStr(row, col, pool[poolIndexAt(row, col)].c_str(), nullptr, 2);
        }
    }
    const bool saved = book->save(widePath(path).c_str(), false);
    if (!saved) std::fprintf(stderr, "save failed: %s\n", book->errorMessage());
    book->release();
    return saved ? 0 : 1;
}

// Loads the file into `book` and, with readCells, reads every cell of the grid; 0 on success.
inline int readGrid(quire::IBook* book, const std::string& path, int rows, bool readCells) {
    if (!book->load(widePath(path).c_str(), nullptr)) {
        std::fprintf(stderr, "load failed: %s\n", book->errorMessage());
        book->release();
        return 1;
    }
    quire::ISheet* sheet = book->getSheet(0);
    double sum = 0;
    std::size_t characters = 0;
    for (int row = 0; readCells && row < rows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            if (col % 2 == 0) sum += sheet->readNum(row, col, nullptr);
            else if (const wchar_t* text = sheet->readStr(row, col, nullptr)) characters += std::wcslen(text);
        }
    }
    book->release();
    if (readCells) std::fprintf(stderr, "checksum %.1f %zu\n", sum, characters);
    return 0;
}

// Processor time of this process: unlike the wall clock, not stretched by other work on the machine.
inline double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// argv: MODE FILE [ROWS]; runs `work(mode, file, rows)` and prints its figures. Modes the
// program does not know, or a bad row count, give the usage text and status 2.
template <class Work>
int runMain(int argc, char** argv, const char* modes, int defaultRows, Work work) {
    int rows = defaultRows;
    bool usable = argc == 3 || argc == 4;
    if (usable && argc == 4) {
        char* end = nullptr;
        long asked = std::strtol(argv[3], &end, 10);
        usable = *end == '\0' && asked > 0 && asked <= 1048576;
        rows = static_cast<int>(asked);
    }
    const auto start = std::chrono::steady_clock::now();
    const int status = usable ? work(std::string(argv[1]), std::string(argv[2]), rows) : 2;
    if (status == 2) {
        std::fprintf(stderr, "usage: %s %s FILE [ROWS]\n", argv[0], modes);
        return 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("quire %s: %.3f s (cpu %.3f s), peak %.1f MB\n", argv[1], seconds, cpuSeconds(), peakMegabytes());
    return status;
}

}  // namespace bench
