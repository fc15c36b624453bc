#pragma once
// Numbers as text, always in the C locale: settings and XML files must read the same whatever
// setlocale a script calls. Parsing takes the longest numeric prefix, as atoi/atof do.

#include "Core/String.h"

/// Leading blanks, an optional sign, then decimal digits up to the first other character; no digits
/// (or null) gives 0. Values beyond the int range are clamped to INT_MIN / INT_MAX.
int ParseInt(const char* text);

/// The floating-point prefix of the text (as strtod reads it in the C locale); nothing numeric gives 0.
double ParseDouble(const char* text);

/// ParseDouble narrowed to float (values beyond the float range become infinities).
float ParseFloat(const char* text);

/// Decimal, as "%d".
String FormatInt(int value);

/// Six decimals, as "%f" (1.0 gives "1.000000").
String FormatFixed(double value);

/// As a standard stream writes a double by default: six significant digits, trailing zeros dropped,
/// scientific below 1e-4 and from 1e6 on (0.75 gives "0.75", 1.0 gives "1", 1e6 gives "1e+06").
String FormatGeneral(double value);
