/* The same cells as xlsx_cells_bench (ROWS rows by 10 columns, default 100,000; even columns
 * numbers, odd columns strings from a pool of 5,000) written by the C xlsx writer in its default
 * mode, or with --constant-memory in the mode that streams rows and writes inline strings, with
 * seconds and peak memory printed the same way. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>

#include <xlsxwriter.h>

#define CELL_COLS 10
#define POOL_SIZE 5000

static double wall_seconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

/* Processor time of this process: unlike the wall clock, not stretched by other work on the machine. */
static double cpu_seconds(void) {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

static double peak_mb(void) {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

int main(int argc, char** argv) {
    static char pool[POOL_SIZE][32];
    lxw_workbook_options options = {0};
    lxw_workbook* book;
    lxw_worksheet* sheet;
    lxw_error error;
    const char* path;
    double start;
    long rows = 100000;
    int row, col, arg = 1;

    if (argc > 1 && strcmp(argv[1], "--constant-memory") == 0) {
        options.constant_memory = LXW_TRUE;
        ++arg;
    }
    if (argc - arg == 2) rows = strtol(argv[arg + 1], NULL, 10);
    if ((argc - arg != 1 && argc - arg != 2) || rows <= 0 || rows > 1048576) {
        fprintf(stderr, "usage: %s [--constant-memory] FILE [ROWS]\n", argv[0]);
        return 2;
    }
    path = argv[arg];
    start = wall_seconds();
    for (row = 0; row < POOL_SIZE; ++row) snprintf(pool[row], sizeof pool[row], "string value %d", row);
    book = workbook_new_opt(path, &options);
    if (!book) {
        fprintf(stderr, "cannot create %s\n", path);
        return 1;
    }
    sheet = workbook_add_worksheet(book, "Data");
    for (row = 0; row < rows; ++row) {
        for (col = 0; col < CELL_COLS; ++col) {
            if (col % 2 == 0) worksheet_write_number(sheet, row, col, row * 0.5 + col, NULL);
            else worksheet_write_string(sheet, row, col, pool[(row * (CELL_COLS / 2) + col / 2) % POOL_SIZE], NULL);
        }
    }
    error = workbook_close(book);
    if (error != LXW_NO_ERROR) fprintf(stderr, "save failed: %s\n", lxw_strerror(error));
    printf("peer writer write: %.3f s (cpu %.3f s), peak %.1f MB\n", wall_seconds() - start, cpu_seconds(), peak_mb());
    return error == LXW_NO_ERROR ? 0 : 1;
}
