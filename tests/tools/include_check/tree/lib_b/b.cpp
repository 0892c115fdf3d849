/*
 * Defines B by calling A, whose declaration arrives through lib_b/b.h.
 */
#include "lib_b/b.h"
int B() { return A(); }
