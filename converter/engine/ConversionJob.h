#pragma once

#include <functional>

#include "EngineTask.h"
#include "kaTrelonAPI.h"

// One conversion of a task, run by the conversion worker: the CAD file read, meshed and
// written as a KAF model.
namespace katrelon {

// Called with a percentage that only rises, up to 100.
using ConversionProgress = std::function<void(int percent)>;

// A result code of kaTrelonAPI.h; the kernel's exceptions end the conversion with
// kKaTrelonInternalError and a log line.
int RunConversion(const QUORIXSOFT::KA::TASK::ConvertConfig& task, ConversionLog& log,
                  const ConversionProgress& progress);

}  // namespace katrelon
