#pragma once
// How a span of rows or columns (first..last, inclusive) moves when whole rows or columns are
// inserted or removed before or inside it; one rule for the merged ranges, hyperlinks and
// defined names of both engines.

namespace quire {

// `count` > 0 inserts that many at `from`; `count` < 0 removes -count from `from` on. A span
// that the removal cuts into shrinks; false when the removal takes all of it or the insertion
// pushes it past `maxIndex` (a span pushed partly past it ends at maxIndex).
bool shiftSpan(int& first, int& last, int from, int count, int maxIndex);

}  // namespace quire
