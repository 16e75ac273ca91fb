#pragma once

#include "Mox_Types.h"

class Mox_File;

// The model log as the entity writers see it: a line goes to the log of the file's
// document only while LogOutput and the writer's own switch are both on.
namespace MoxEntityLog {

enum Family { Prototype = 1, Body = 2, PMIAndView = 3, Mesh = 4, MetaData = 5 };

// True when LogOutput and `family` are both on for the document of `file`.
bool On(Mox_File* file, Family family);
// True when LogOutput and at least one of the two families are on.
bool OnEither(Mox_File* file, Family a, Family b);

// Formats one line (printf style, UTF-8 format text) into at most 772 UTF-16 units and
// writes it to the model log at level 0. Callers check On() first.
void Line(Mox_File* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace MoxEntityLog
