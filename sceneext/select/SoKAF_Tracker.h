#pragma once

#include <Inventor/SbLinear.h>

#include "SceneExtExport.h"

class SoAnnotation;
class SoCoordinate3;
class SoKAF_MainDoc;
class SoSeparator;
class SoSwitch;
class SoTransform;

// A marker scene switched on and off through the switch "SnappingSoSwitch", which lives among
// the document's temporary children while inserted. The tracker holds a reference to its switch.
class SCENEEXT_API SoKAF_Tracker {
public:
    // The switch shows its separator, which holds the marker colour (pure red).
    explicit SoKAF_Tracker(SoKAF_MainDoc* doc);
    ~SoKAF_Tracker();
    SoKAF_Tracker(const SoKAF_Tracker& other);
    SoKAF_Tracker& operator=(const SoKAF_Tracker& other);

    void On();
    void Off();
    // Adds the switch to the document's temporary children (once), or takes it out again.
    void insert();
    void remove();
    bool isInserted() const;

    SoSwitch* getSwitch() const { return m_switch; }
    SoSeparator* getSeparator() const { return m_separator; }

protected:
    SoKAF_MainDoc* m_doc;  // not referenced here
    SoSwitch* m_switch;
    SoSeparator* m_separator;
};

// A red filled 9 by 9 diamond at one point, drawn on top of the model and never picked itself,
// so that it cannot hide the edge under the mouse from the next pick.
class SCENEEXT_API SoKAF_PointTracker : public SoKAF_Tracker {
public:
    // References the document.
    explicit SoKAF_PointTracker(SoKAF_MainDoc* doc);
    ~SoKAF_PointTracker();
    SoKAF_PointTracker(const SoKAF_PointTracker& other);
    SoKAF_PointTracker& operator=(const SoKAF_PointTracker& other);

    // The marker's point and the transform above it.
    void SetPosition(SbVec3f point, SbMatrix matrix);

    SoCoordinate3* getCoordinate() const { return m_coordinate; }
    SoTransform* getTransform() const { return m_transform; }

private:
    SoAnnotation* m_annotation;
    SoCoordinate3* m_coordinate;
    SoTransform* m_transform;
};
