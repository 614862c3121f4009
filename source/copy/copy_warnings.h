#pragma once
// What a copy could not carry into its destination. Nothing is left out without being counted
// here; the caller passes the texts on (the library sets them as its book's message, the host
// methods raise them, the command prints them).
#include <string>
#include <vector>

namespace quire::copy {

enum class Loss {
    RowPastEnd,       // a cell in a row the destination does not have
    ColumnPastEnd,    // a cell in a column the destination does not have
    FormulaAsValue,   // a formula the destination refused, written as its last result instead
    FormulaLost,      // a formula the destination refused, with no result to write instead
    StringRefused,    // a string the destination refused (longer than it holds)
    ValueRefused,     // a number, boolean, error or blank the destination refused
    MergeRefused,     // a merged range the destination refused or does not have room for
    CommentRefused,   // a comment the destination refused
    PictureRefused,   // a picture the destination refused
    SettingRefused,   // a row, column, page break, print range or name the destination refused
    SheetLeftOut,     // a sheet the source book does not give as a worksheet (a chart sheet)
};
constexpr int kLossKinds = 11;

class Warnings {
public:
    // Counts one loss; `reason` is the destination's message, when there is one.
    void add(Loss loss, const std::string& reason = {});
    long long count(Loss loss) const { return counts_[static_cast<int>(loss)]; }
    bool empty() const;
    // One line per kind of loss that happened, each beginning "warning: ", for example
    // "warning: 12 cells past the last row of the destination were not copied".
    std::vector<std::string> texts() const;
    // The lines joined with "; ", or an empty text.
    std::string summary() const;

private:
    long long counts_[kLossKinds] = {};
    std::string reasons_[kLossKinds];
};

}  // namespace quire::copy
