#pragma once

// The component kit's private record, shared by the files of the class.

#include <Inventor/nodes/SoGroup.h>

#include <map>
#include <memory>
#include <vector>

class SoKAF_ComponentKit;

class SoKAF_ComponentKitP {
public:
    // The clip-line and clip-plane groups of saved views, by view node id, referenced: made
    // for the few kits that have some, not for every instance of a large assembly.
    struct ClipGroups {
        ClipGroups() = default;
        ~ClipGroups() {
            for (auto& entry : lines) entry.second->unref();
            for (auto& entry : planes) entry.second->unref();
        }
        ClipGroups(const ClipGroups&) = delete;
        ClipGroups& operator=(const ClipGroups&) = delete;
        std::map<unsigned int, SoGroup*> lines;
        std::map<unsigned int, SoGroup*> planes;
    };

    explicit SoKAF_ComponentKitP(SoKAF_ComponentKit* o) : owner(o) {}
    SoKAF_ComponentKitP(const SoKAF_ComponentKitP&) = delete;
    SoKAF_ComponentKitP& operator=(const SoKAF_ComponentKitP&) = delete;

    ClipGroups& clipGroups() {
        if (!clips) clips = std::make_unique<ClipGroups>();
        return *clips;
    }

    SoKAF_ComponentKit* owner;
    std::unique_ptr<ClipGroups> clips;                  // null until a view's groups are made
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
