#include "SoKAF_Tracker.h"

#include <Inventor/nodes/SoAnnotation.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoMarkerSet.h>
#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTransform.h>

#include "doc/SoKAF_MainDoc.h"

namespace {

template <class T>
void assignRef(T*& to, T* from) {
    if (from) from->ref();
    if (to) to->unref();
    to = from;
}

}  // namespace

SoKAF_Tracker::SoKAF_Tracker(SoKAF_MainDoc* doc)
    : m_doc(doc), m_switch(new SoSwitch), m_separator(new SoSeparator) {
    m_switch->ref();
    m_switch->setName("SnappingSoSwitch");
    m_switch->addChild(m_separator);
    m_switch->whichChild = 0;
    auto* colour = new SoBaseColor;
    colour->rgb.setValue(1.0f, 0.0f, 0.0f);
    m_separator->addChild(colour);
}

SoKAF_Tracker::~SoKAF_Tracker() {
    m_switch->unref();
}

SoKAF_Tracker::SoKAF_Tracker(const SoKAF_Tracker& other)
    : m_doc(other.m_doc), m_switch(other.m_switch), m_separator(other.m_separator) {
    m_switch->ref();
}

SoKAF_Tracker& SoKAF_Tracker::operator=(const SoKAF_Tracker& other) {
    m_doc = other.m_doc;
    assignRef(m_switch, other.m_switch);
    m_separator = other.m_separator;
    return *this;
}

void SoKAF_Tracker::On() {
    m_switch->whichChild = 0;
}

void SoKAF_Tracker::Off() {
    m_switch->whichChild = SO_SWITCH_NONE;
}

bool SoKAF_Tracker::isInserted() const {
    for (int i = 0; m_doc && i < m_doc->getNumTempChildren(); ++i)
        if (m_doc->getTmpChildByIndex(i) == m_switch) return true;
    return false;
}

void SoKAF_Tracker::insert() {
    if (m_doc && !isInserted()) m_doc->addTmpChild(m_switch);
}

void SoKAF_Tracker::remove() {
    if (isInserted()) m_doc->removeTempChild(m_switch);
}

SoKAF_PointTracker::SoKAF_PointTracker(SoKAF_MainDoc* doc)
    : SoKAF_Tracker(doc),
      m_annotation(new SoAnnotation),
      m_coordinate(new SoCoordinate3),
      m_transform(new SoTransform) {
    m_coordinate->point.setValue(0.0f, 0.0f, 0.0f);
    auto* marker = new SoMarkerSet;
    marker->markerIndex = SoMarkerSet::DIAMOND_FILLED_9_9;
    auto* unpickable = new SoPickStyle;
    unpickable->style = SoPickStyle::UNPICKABLE;
    m_separator->addChild(unpickable);
    m_separator->addChild(m_transform);
    m_separator->addChild(m_annotation);
    m_annotation->addChild(m_coordinate);
    m_annotation->addChild(marker);
    if (m_doc) m_doc->ref();
}

SoKAF_PointTracker::~SoKAF_PointTracker() {
    if (m_doc) m_doc->unref();
}

SoKAF_PointTracker::SoKAF_PointTracker(const SoKAF_PointTracker& other)
    : SoKAF_Tracker(other),
      m_annotation(other.m_annotation),
      m_coordinate(other.m_coordinate),
      m_transform(other.m_transform) {
    if (m_doc) m_doc->ref();
}

SoKAF_PointTracker& SoKAF_PointTracker::operator=(const SoKAF_PointTracker& other) {
    if (this == &other) return *this;
    SoKAF_MainDoc* old = m_doc;
    if (other.m_doc) other.m_doc->ref();
    SoKAF_Tracker::operator=(other);
    m_annotation = other.m_annotation;
    m_coordinate = other.m_coordinate;
    m_transform = other.m_transform;
    if (old) old->unref();
    return *this;
}

void SoKAF_PointTracker::SetPosition(SbVec3f point, SbMatrix matrix) {
    m_coordinate->point.setValue(point);
    m_transform->setMatrix(matrix);
}
