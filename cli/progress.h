#pragma once
// A progress line on stderr for long work, shown only when stderr is a terminal.
#include <string>

namespace quire::cli {

class Progress {
public:
    Progress(const std::string& label, bool quiet);
    ~Progress();
    // Redraws the line when the percentage changed.
    void update(long long done, long long total);

private:
    std::string label_;
    bool enabled_ = false;
    int shown_ = -1;
};

}  // namespace quire::cli
