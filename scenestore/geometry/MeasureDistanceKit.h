#pragma once

#include "core/SoKAF_BaseKit.h"

// The parts of a point-to-point distance read-out, laid out and styled only: crosses on the
// measured points 0 and 1, legs from them to the dimension line's ends 2 and 3, the dimension
// line, and a screen-aligned yellow label. Its user fills coords, translation and textLabel.
class SCENESTORE_API MeasureDistanceKit : public SoKAF_BaseKit {
    typedef SoKAF_BaseKit inherited;
    KAF_KIT_HEADER(MeasureDistanceKit);
    SO_KIT_CATALOG_ENTRY_HEADER(transMat);
    SO_KIT_CATALOG_ENTRY_HEADER(lineSep);
    SO_KIT_CATALOG_ENTRY_HEADER(linePS);
    SO_KIT_CATALOG_ENTRY_HEADER(lineDS);
    SO_KIT_CATALOG_ENTRY_HEADER(color);
    SO_KIT_CATALOG_ENTRY_HEADER(coords);
    SO_KIT_CATALOG_ENTRY_HEADER(lines);
    SO_KIT_CATALOG_ENTRY_HEADER(markerSet);
    SO_KIT_CATALOG_ENTRY_HEADER(textSep);
    SO_KIT_CATALOG_ENTRY_HEADER(translation);
    SO_KIT_CATALOG_ENTRY_HEADER(textColor);
    SO_KIT_CATALOG_ENTRY_HEADER(textFont);
    SO_KIT_CATALOG_ENTRY_HEADER(textLabel);

public:
    // Registers the type under "asureDistanceKit" (once; later calls do nothing); the library's
    // start-up does not.
    static void initClass();
    MeasureDistanceKit();

protected:
    ~MeasureDistanceKit() override;

private:
    void InitData();
};
