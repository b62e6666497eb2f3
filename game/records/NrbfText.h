#pragma once
// The canonical text of stored values: one stored key a line, as the runtime's own reader tool
// prints them (floats in the runtime's round-trip form, records as {member:value}, arrays as
// [...], result maps as {type:{index:value}}). Tests compare it with the runtime's output.
#include "game/records/Nrbf.h"

#include <string>

namespace nrbf {

// The runtime's "R" text of a float: 7 significant digits when they read back exactly, else 9.
std::string FormatSingle(float v);
std::string FormatDouble(double v);

std::string ShowValue(const Document& doc, const Value& v);
// The root's lines: for a keyed record its class name, then key=value lines; else the value.
// Ends with the stream separator line "--".
std::string DumpStream(const Document& doc);

bool IsDictionaryClass(const std::string& className);

} // namespace nrbf
