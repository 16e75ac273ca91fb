#pragma once

// The component kit's private record, shared by the files of the class.

#include <Inventor/nodes/SoGroup.h>

#include <map>
#include <vector>

class SoKAF_ComponentKit;

class SoKAF_ComponentKitP {
public:
    explicit SoKAF_ComponentKitP(SoKAF_ComponentKit* o) : owner(o) {}
    ~SoKAF_ComponentKitP() {
        for (auto& entry : clipLineGroups) entry.second->unref();
        for (auto& entry : clipPlaneGroups) entry.second->unref();
    }
    SoKAF_ComponentKitP(const SoKAF_ComponentKitP&) = delete;
    SoKAF_ComponentKitP& operator=(const SoKAF_ComponentKitP&) = delete;

    SoKAF_ComponentKit* owner;
    std::map<unsigned int, SoGroup*> clipLineGroups;    // by view node id, referenced
    std::map<unsigned int, SoGroup*> clipPlaneGroups;   // by view node id, referenced
    std::vector<SoKAF_ComponentKit*> parentComponents;  // not referenced
    // Set while the kit builds: colours applied then need no refresh of the prototype kits.
    bool quietRefresh = false;
    // An instance placed by its build: its callback part after the transform is made on write.
    bool placed = false;
    // A prototype: whether its instances can be drawn in batches; -1 not known since it last
    // changed.
    int batchable = -1;
    bool meshBatch = false;  // with batchable: its one mesh kit draws all instances of a batch
};
