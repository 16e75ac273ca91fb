#pragma once

#include "Mox_KAFLog.h"
#include "Mox_Types.h"

class Mox_File;

// The model log as the entity writers see it: a line goes to the log of the file's
// document only while LogOutput and the writer's own switch are both on (MoxLogOn).
namespace MoxEntityLog {

// Formats one line (printf style, UTF-8 format text) into at most 772 UTF-16 units and
// writes it to the model log at level 0. Callers check MoxLogOn() first.
void Line(Mox_File* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace MoxEntityLog
