#pragma once
// Which kinds of content a copy carries; every switch is on unless the caller turns it off.

namespace quire::copy {

struct Options {
    bool copyPicture = true;
    bool copyMerge = true;
    bool copyNamedRanges = true;
    bool copyPrintArea = true;
    bool copyPrintRepeat = true;
    bool copyPrintFit = true;
    bool copyHorPageBreak = true;
    bool copyComments = true;
    bool copyFormat = true;
    bool copyRowHidden = true;
    bool copyColHidden = true;
};

}  // namespace quire::copy
