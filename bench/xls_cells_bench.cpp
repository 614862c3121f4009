// Writes or reads an .xls file of ROWS rows by 10 columns (default 65,000: 650,000 cells), even
// columns numbers, odd columns strings from a pool of 5,000. Prints seconds and peak memory.
// "load" only loads the file: the part of a read before any cell is asked for.
#include "bench_run.h"

int main(int argc, char** argv) {
    return bench::runMain(argc, argv, "write|read|load", 65000,
                          [](const std::string& mode, const std::string& path, int rows) {
                              if (mode == "write") return bench::writeGrid(quire::createBinaryBook(), path, rows);
                              if (mode == "read" || mode == "load")
                                  return bench::readGrid(quire::createBinaryBook(), path, rows, mode == "read");
                              return 2;
                          });
}
