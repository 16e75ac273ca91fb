#include "geometry/MeasureDistanceKit.h"

#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoFontStyle.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoMarkerSet.h>
#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoTranslation.h>

KAF_KIT_SOURCE(MeasureDistanceKit);

void MeasureDistanceKit::initClass() {
    if (classTypeId != SoType::badType()) return;  // its users register it; once is enough
    // The name the kit has always been stored under: its class name without two letters.
    PRIVATE_COMMON_INIT_CODE(MeasureDistanceKit, "asureDistanceKit", &MeasureDistanceKit::createInstance,
                             SoKAF_BaseKit);
    MeasureDistanceKit::parentcatalogptr = SoKAF_BaseKit::getClassNodekitCatalogPtr();
}

MeasureDistanceKit::MeasureDistanceKit() : SoKAF_BaseKit(nullptr) {
    KAF_KIT_CONSTRUCTOR(MeasureDistanceKit);
    KAF_KIT_ADD_CATALOG_ENTRY(transMat, SoTransform, TRUE, topSeparator, lineSep, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(lineSep, SoSeparator, TRUE, topSeparator, textSep, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(linePS, SoPickStyle, TRUE, lineSep, lineDS, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(lineDS, SoDrawStyle, TRUE, lineSep, color, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(color, SoBaseColor, TRUE, lineSep, coords, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(coords, SoCoordinate3, TRUE, lineSep, lines, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(lines, SoIndexedLineSet, TRUE, lineSep, markerSet, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(markerSet, SoMarkerSet, TRUE, lineSep, "", TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(textSep, SoSeparator, TRUE, topSeparator, "", TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(translation, SoTranslation, TRUE, textSep, textColor, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(textColor, SoBaseColor, TRUE, textSep, textFont, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(textFont, SoFontStyle, TRUE, textSep, textLabel, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(textLabel, SoText2, TRUE, textSep, "", TRUE);
    SO_KIT_INIT_INSTANCE();
    InitData();
}

MeasureDistanceKit::~MeasureDistanceKit() = default;

void MeasureDistanceKit::InitData() {
    set("linePS", "style UNPICKABLE");
    set("lineDS", "lineWidth 1.2");
    // Colours in range: Coin packs components above 1 into the neighbouring channel.
    set("color", "rgb 0 0 1");
    auto* points = new SoCoordinate3;
    points->point.setNum(4);
    for (int i = 0; i < 4; ++i) points->point.set1Value(i, SbVec3f(0.0f, 0.0f, 0.0f));
    setAnyPart("coords", points);
    auto* legs = new SoIndexedLineSet;
    const int32_t indices[] = {0, 2, -1, 1, 3, -1, 2, 3, -1};
    legs->coordIndex.setValues(0, 9, indices);
    setAnyPart("lines", legs);
    auto* crosses = static_cast<SoMarkerSet*>(getAnyPart("markerSet", TRUE, FALSE, FALSE));
    crosses->markerIndex = SoMarkerSet::CROSS_9_9;
    crosses->numPoints = 2;
    set("textColor", "rgb 1 1 0");
    set("textFont", "size 18");
}
