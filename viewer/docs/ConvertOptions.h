#pragma once

#include "ConvertTaskRules.h"
#include "KAFconvert.pb.h"

// The conversion settings the open dialog edits, as its controls hold them.
struct ConvertOptions {
    bool pmi = true;           // bConvert_PMI
    bool pointSet = false;     // "General_Node_OutputPointSet"
    bool preview = false;      // "General_Node_SavePreview"
    bool properties = false;   // "General_ConvertProperty"
    bool modelDisplay = true;  // bConvert_ModelDisplay
    bool lineSet = false;      // "General_Body_ConvertLineSet"
    bool hidden = false;       // not bConvert_OnlyVisibleNode
    bool relative = true;      // "General_General_IsRelativeTol"
    int slider = 50;           // relative quality, 0 to 100
    bool useChord = false;
    double chord = 5.0;  // millimetres
    bool useAngle = false;
    double angle = 30.0;  // degrees
};

using kolta::config::SliderTolerance;
using kolta::config::ToleranceFromSlider;

// Fills the options from the task. Missing user parameters are created (0, and 1 for the
// relative mode) and a task without a tolerance level gets a default first level.
ConvertOptions ReadConvertOptions(QUORIXSOFT::KA::TASK::ConvertConfig& task);
// Writes the options into the task: flags, user parameters and the entity, quilt and cable
// tolerances of the first level.
void WriteConvertOptions(const ConvertOptions& options, QUORIXSOFT::KA::TASK::ConvertConfig& task);
