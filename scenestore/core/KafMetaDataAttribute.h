#pragma once

#include <string>

class Mox_MetaData;
class SoKAF_InfoKit;

// The leading decimal integer of a text as C's atoi reads it, independent of the locale: blanks,
// a sign, digits; 0 when there are none; clamped to the int range.
int kafLeadingInt(const std::string& text);
// The leading decimal number of a text as C's atof reads it, independent of the locale; 0 when
// there is none or it is not finite.
double kafLeadingDouble(const std::string& text);

// Adds a metadata entry to the info part as an attribute under its title (UTF-8), with the unit
// of its unit text: value types 1 and 2 an integer, 3 a float, 4 the wide value text; other types
// add nothing. An existing attribute of that title keeps its value. True when one was added.
bool kafAddMetaDataAttribute(SoKAF_InfoKit* info, const Mox_MetaData& entry);
