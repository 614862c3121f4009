// Loads every file below the given folders in a child process of its own and measures what the
// load costs against the input's size: peak memory above an empty process's, and processor time,
// each per input byte. A load reads every cell and saves to memory, as a program that opens a
// damaged file and writes it again does. Prints the worst inputs of each measure and the totals.
//
//   load_bounds_bench [--top N] FOLDER...
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "quire.h"

namespace {

namespace fs = std::filesystem;

std::vector<char> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool looksLikeZip(const std::vector<char>& bytes) { return bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] == 'K'; }

// The work measured: load, read every cell, save. Runs in the child.
void loadReadSave(const std::vector<char>& bytes) {
    BookHandle book = looksLikeZip(bytes) ? qrCreateXMLBookCW() : qrCreateBookCW();
    if (!book) return;
    if (qrBookLoadRawW(book, bytes.data(), static_cast<unsigned>(bytes.size()))) {
        for (int s = 0; s < qrBookSheetCountW(book); ++s) {
            SheetHandle sheet = qrBookGetSheetW(book, s);
            if (!sheet) continue;
            for (int row = qrSheetFirstRowW(sheet); row < qrSheetLastRowW(sheet); ++row)
                for (int col = qrSheetFirstColW(sheet); col < qrSheetLastColW(sheet); ++col) {
                    int type = qrSheetCellTypeW(sheet, row, col);
                    if (type == CellTypeString) qrSheetReadStrW(sheet, row, col, nullptr);
                    else if (type == CellTypeNumber) qrSheetReadNumW(sheet, row, col, nullptr);
                }
        }
        const char* saved = nullptr;
        unsigned size = 0;
        qrBookSaveRawW(book, &saved, &size);
    }
    qrBookReleaseW(book);
}

struct Measure {
    std::string path;
    size_t bytes = 0;
    long peakKilobytes = 0;
    double cpuSeconds = 0;
    bool crashed = false;
};

// Inputs are counted as at least this many bytes, so that the fixed cost of making a book does not
// rank the tiniest inputs first.
constexpr double kSizeFloor = 16384;
double countedBytes(const Measure& m) { return std::max(static_cast<double>(m.bytes), kSizeFloor); }

double seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

// Runs `work` in a child; its peak resident size and processor time come back through wait4.
template <typename Work>
Measure inChild(const Work& work) {
    Measure m;
    pid_t child = fork();
    if (child == 0) {
        alarm(120);  // a load that runs this long is a finding in itself
        work();
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    m.peakKilobytes = usage.ru_maxrss;
    m.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    m.crashed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    return m;
}

void printWorst(const char* title, std::vector<Measure> list, double (*perByte)(const Measure&), const char* unit,
                size_t top) {
    std::sort(list.begin(), list.end(), [&](const Measure& a, const Measure& b) { return perByte(a) > perByte(b); });
    std::printf("%s\n", title);
    for (size_t i = 0; i < list.size() && i < top; ++i)
        std::printf("  %10.3f %s  %8zu B  %8.1f MB  %7.3f s  %s\n", perByte(list[i]), unit, list[i].bytes,
                    list[i].peakKilobytes / 1024.0, list[i].cpuSeconds, list[i].path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    size_t top = 10;
    std::vector<fs::path> folders;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--top") == 0 && i + 1 < argc) top = std::stoul(argv[++i]);
        else folders.emplace_back(argv[i]);
    }
    if (folders.empty()) {
        std::fprintf(stderr, "usage: %s [--top N] FOLDER...\n", argv[0]);
        return 2;
    }
    // An empty process that creates and releases a book: the floor every child starts from.
    static long baseline = 0;
    baseline = inChild([] { qrBookReleaseW(qrCreateBookCW()); }).peakKilobytes;

    std::vector<Measure> all;
    size_t totalBytes = 0;
    double totalSeconds = 0;
    for (const fs::path& folder : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            std::vector<char> bytes = readAll(entry.path());
            if (bytes.empty()) continue;
            Measure m = inChild([&] { loadReadSave(bytes); });
            m.path = entry.path().string();
            m.bytes = bytes.size();
            m.peakKilobytes = std::max(0L, m.peakKilobytes - baseline);
            if (m.crashed) std::printf("CRASH %s\n", m.path.c_str());
            totalBytes += m.bytes;
            totalSeconds += m.cpuSeconds;
            all.push_back(m);
        }
    }
    std::printf("%zu inputs, %zu bytes, %.2f s processor time; baseline %.1f MB\n", all.size(), totalBytes,
                totalSeconds, baseline / 1024.0);
    printWorst(
        "peak memory above baseline per input byte (inputs counted as 16 KiB at least):", all,
        [](const Measure& m) { return m.peakKilobytes * 1024.0 / countedBytes(m); }, "B/B ", top);
    printWorst(
        "processor time per input byte (inputs counted as 16 KiB at least):", all,
        [](const Measure& m) { return m.cpuSeconds * 1e6 / countedBytes(m); }, "us/B", top);
    return 0;
}
