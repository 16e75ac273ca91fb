#pragma once

#include <map>

class CCollisionManager;
class SoKAF_MainDoc;
class SoPath;

// The visibility entries instances had before the clash engine first changed them: an own
// referenced copy of each instance path with the scene state's entry (-1 none).
struct CollisionShowBackup {
    CollisionShowBackup(CCollisionManager* engine, SoKAF_MainDoc* doc);
    ~CollisionShowBackup();
    CollisionShowBackup(const CollisionShowBackup&) = delete;
    CollisionShowBackup& operator=(const CollisionShowBackup&) = delete;

    // The saved entry of an equal path, or nullptr.
    int* Find(SoPath* path);
    void Add(SoPath* path, int visibility);
    // Gives every saved instance its entry back; the entries stay.
    void Restore();

    CCollisionManager* engine;
    SoKAF_MainDoc* doc;
    std::map<SoPath*, int> saved;
};
