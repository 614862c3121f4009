/*
 * Draws a label and percentage on stderr, redrawing only when the whole percent changes and
 * erasing the line on destruction if one was drawn; it stays off when quiet or when stderr is not
 * a terminal.
 */
#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace quire::cli {

Progress::Progress(const std::string& label, bool quiet) : label_(label), enabled_(!quiet && isatty(2)) {}

Progress::~Progress() {
    if (enabled_ && shown_ >= 0) std::fprintf(stderr, "\r\033[K");
}

void Progress::update(long long done, long long total) {
    if (!enabled_ || total <= 0) return;
    const int percent = static_cast<int>(done * 100 / total);
    if (percent == shown_) return;
    shown_ = percent;
    std::fprintf(stderr, "\r%s %3d%%", label_.c_str(), percent);
    std::fflush(stderr);
}

}  // namespace quire::cli
