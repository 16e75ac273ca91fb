#pragma once

#include <Inventor/SbLinear.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneExtExport.h"

class SoHandleEventAction;
class SoKAF_MainDoc;
class SoKAF_PointTracker;
class SoPath;
class SoPickedPoint;

// Snaps a pick on an edge to a point of that edge (the picked point, the midpoint or the ends
// of a line, points on a circle or its centre), shows the red marker there and hands the result
// to the scene state as its pick data. Installed as a pick filter of the document's selection
// node; the kinds come from the scene state's second snapping list ("PNT" switches snapping on,
// "ANY", "MID", "VTX", "END", "ANG" and "CENT" choose the candidates).
class SCENEEXT_API SnappingFilter {
public:
    struct Candidate {
        double point[3];   // compared with the picked point, world coordinates
        std::string kind;  // "ANY", "MID", "VTX", "END", "ANG" or "CENT"
        double target[3];  // where the marker goes when this one wins
        bool valid = true;
    };

    // References the document and adds the (hidden) marker to its temporary children.
    explicit SnappingFilter(SoKAF_MainDoc* doc);
    // Copies share the marker; the last one to go takes it out of the document.
    SnappingFilter(const SnappingFilter& other);
    SnappingFilter& operator=(const SnappingFilter& other);
    ~SnappingFilter();

    static SoPath* SnappingFilterCB(void* filter, SoHandleEventAction* action);
    // Empties the candidates, invalidates the pick data and hides the marker.
    static void DeHighlightPathCB(void* filter, SoPath* path);
    static void HighlightPathCB(void* filter, SoPath* path);
    static void SnappingPathCB(void* filter, SoPath* path);
    static void DeSnappingPathCB(void* filter, SoPath* path);

    // The picked path when the pick snaps (the marker goes to the nearest candidate of this and
    // the earlier picks since the last de-highlight), else null.
    SoPath* Snapping(const SoPickedPoint* picked);
    // Adds the candidates of the picked edge; the picked path when it added any, else null.
    SoPath* SnappingFilterPoint(const SoPickedPoint* picked);

    // Path filters: a copy of the path (reference count 0) cut at the nearest wanted kit, or null.
    SoPath* SnappingFilterSurface(const SoPath* path);
    SoPath* SnappingFilterPMI(const SoPath* path);
    SoPath* SnappingFilterClipCurve(const SoPath* path);
    // Sets the highlight flag of the view or clip-plane display it cuts at.
    SoPath* SnappingFilterClipPlane(const SoPath* path);
    // An instance or the document's top prototype; without a document the uncut copy.
    SoPath* SnappingFilterIns(const SoPath* path);
    // The path itself when it ends at a line set of an edge, wire set or clip line; else null.
    SoPath* SnappingFilterCurve(SoPath* path);

    const std::vector<Candidate>& getCandidates() const { return m_candidates; }
    SoKAF_PointTracker* getTracker() const { return m_tracker.get(); }

private:
    void addCandidate(const SbVec3f& point, const char* kind, const SbVec3f& target);
    void release();

    SoKAF_MainDoc* m_doc;
    std::shared_ptr<SoKAF_PointTracker> m_tracker;
    std::vector<Candidate> m_candidates;
};
