#pragma once
// Integer constants that cross the flat entry points and the host classes: those of the public
// header, which is where they are defined.

#include "quire.h"
