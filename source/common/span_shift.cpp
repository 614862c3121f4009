/*
 * Applies one insertion or removal of whole rows or columns to an inclusive span.
 */
#include "common/span_shift.h"

#include <algorithm>

namespace quire {

bool shiftSpan(int& first, int& last, int from, int count, int maxIndex) {
    int f = first, l = last;
    if (count < 0) {
        // Example: removing 3 from 5 gives removedLast 7, so span 6..10 becomes 5..7 and span 2..6
        // becomes 2..4.
        const int removedLast = from - count - 1;
        if (f >= from && l <= removedLast) return false;
        if (f > removedLast) f += count;
        else if (f >= from) f = from;
        if (l > removedLast) l += count;
        else if (l >= from) l = from - 1;
    } else {
        if (f >= from) f += count;
        if (l >= from) l += count;
    }
    if (f > maxIndex || l < f) return false;
    first = f;
    // Only the end is clamped, so a span pushed partly past maxIndex keeps its start.
    last = std::min(l, maxIndex);
    return true;
}

}  // namespace quire
