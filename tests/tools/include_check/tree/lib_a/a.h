/*
 * Declares A, which lib_b/b.h passes on to its own includers.
 */
#pragma once
int A();
