#pragma once
// The t attribute of a cell and of a formula, in the order of the element classes' numbers.

namespace quire {

enum FileCellType { kTypeBool = 0, kTypeNumber = 1, kTypeError = 2, kTypeShared = 3, kTypeStr = 4, kTypeInline = 5 };
enum FileFormulaType { kFormulaNormal = 0, kFormulaArray = 1, kFormulaShared = 3 };

}  // namespace quire
