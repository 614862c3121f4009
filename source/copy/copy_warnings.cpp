/*
 * Counts each kind of copy loss and keeps the latest destination message given for it. texts turns
 * the counts into one warning line per kind, in Loss order, with the singular or plural phrase
 * chosen by the count. summary joins those lines for callers that pass a single text on.
 */
#include "copy/copy_warnings.h"

namespace quire::copy {

namespace {
// What was left out, after the count, for one and for more; in the order of Loss.
const char* const kWhat[kLossKinds][2] = {
    {"cell past the last row of the destination was not copied",
     "cells past the last row of the destination were not copied"},
    {"cell past the last column of the destination was not copied",
     "cells past the last column of the destination were not copied"},
    {"formula the destination refused was copied as its last result",
     "formulas the destination refused were copied as their last results"},
    {"formula the destination refused was not copied", "formulas the destination refused were not copied"},
    {"string the destination refused was not copied", "strings the destination refused were not copied"},
    {"value the destination refused was not copied", "values the destination refused were not copied"},
    {"merged range the destination refused was not copied",
     "merged ranges the destination refused were not copied"},
    {"comment the destination refused was not copied", "comments the destination refused were not copied"},
    {"picture the destination refused was not copied", "pictures the destination refused were not copied"},
    {"sheet setting the destination refused was not copied",
     "sheet settings the destination refused were not copied"},
    {"sheet that is not a worksheet (a chart sheet) was not copied",
     "sheets that are not worksheets (chart sheets) were not copied"},
};
}  // namespace

void Warnings::add(Loss loss, const std::string& reason) {
    // The enum value indexes counts_, reasons_ and kWhat, so Loss, kLossKinds and kWhat must stay
    // in step.
    const int kind = static_cast<int>(loss);
    ++counts_[kind];
    // An empty reason or "ok" leaves the earlier reason in place, so a later success never hides
    // why an earlier one failed.
    if (!reason.empty() && reason != "ok") reasons_[kind] = reason;
}

bool Warnings::empty() const {
    for (long long count : counts_)
        if (count != 0) return false;
    return true;
}

std::vector<std::string> Warnings::texts() const {
    std::vector<std::string> lines;
    for (int kind = 0; kind < kLossKinds; ++kind) {
        if (counts_[kind] == 0) continue;
        // Example: a count of 1 picks the singular phrase, giving "warning: 1 comment the
        // destination refused was not copied".
        std::string line = "warning: " + std::to_string(counts_[kind]) + " " + kWhat[kind][counts_[kind] == 1 ? 0 : 1];
        // Only the last stored reason is shown, even when the count covers several different ones.
        if (!reasons_[kind].empty()) line += " (last reason: " + reasons_[kind] + ")";
        lines.push_back(line);
    }
    return lines;
}

std::string Warnings::summary() const {
    std::string joined;
    for (const std::string& line : texts()) {
        // No separator goes before the first line, and no losses give an empty text.
        if (!joined.empty()) joined += "; ";
        joined += line;
    }
    return joined;
}

}  // namespace quire::copy
