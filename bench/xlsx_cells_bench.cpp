// Writes or reads an .xlsx file of ROWS rows by 10 columns (default 100,000: 1,000,000 cells),
// even columns numbers, odd columns strings from a pool of 5,000 (every one used, in turn).
// Prints seconds and peak memory.
#include "bench_run.h"

int main(int argc, char** argv) {
    return bench::runMain(argc, argv, "write|read", 100000, [](const std::string& mode, const std::string& path, int rows) {
        if (mode == "write") return bench::writeGrid(quire::createXmlBook(), path, rows);
        if (mode == "read") return bench::readGrid(quire::createXmlBook(), path, rows, true);
        return 2;
    });
}
