#pragma once

// The program's own sine and cosine of doubles, correctly rounded: the
// double nearest the exact value (ties cannot occur), the same bits on every
// machine and with every C library. Infinities and NaN give NaN; -0 gives
// sin -0 and cos 1.

double own_sin(double x);
double own_cos(double x);
// Both at once, sharing the argument reduction.
void own_sincos(double x, double* s, double* c);
