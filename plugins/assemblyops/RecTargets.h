#pragma once

// The selection of a scene document as targets of one recording: parallel lists, one entry per
// accepted target in selection order, as the recorder takes them.

#include <string>
#include <vector>

#include "HPoint.h"
#include "VArray.h"

class SoKAF_MainDoc;

struct RecTargetRules {
    // Every component kit is a target (flash); otherwise only instance kits.
    bool anyComponent = false;
    // Pictures and stamps are counted, not recorded (colour, flash).
    bool countImages = false;
    // Each target is hidden as it is found (fade-out).
    bool hide = false;
};

struct RecTargetList {
    NS_AnimEngine::VArray<std::string> targets;  // the animation form ("PLCID:...", "PMI:...")
    NS_AnimEngine::VArray<std::string> names;
    NS_AnimEngine::VArray<NS_AnimEngine::HPoint> starts;  // colours before the change, -1 unset
    NS_AnimEngine::VArray<std::string> plcPaths;          // "PATH|0|..." of the instance
    std::vector<std::string> pmiKeys;                     // "" for an instance, "PMI:<hex id>"
    int images = 0;                                       // pictures and stamps left out
    int selected = 0;                                     // selected paths walked

    std::size_t Count() const { return targets.Count(); }
    // Only pictures and stamps were selected.
    bool OnlyImages() const { return images > 0 && images == selected; }
};

// Walks the document's selection by the rules.
void CollectRecTargets(SoKAF_MainDoc* doc, const RecTargetRules& rules, RecTargetList& out);
