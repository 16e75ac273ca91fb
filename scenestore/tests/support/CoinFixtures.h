#pragma once

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

#include "coinext/CoinExt.h"

// Small scene pieces for the tests of the Coin additions.
namespace fixtures {

inline void InitCoin() {
    if (!SoDB::isInitialized()) SoDB::init();
    initCoinExtClass();
}

// A separator with a translation, an unlit colour (emissive only) and a cube of the given size.
inline SoSeparator* ColouredCube(const SbVec3f& at, float size, const SbColor& colour) {
    auto* group = new SoSeparator;
    auto* move = new SoTranslation;
    move->translation = at;
    group->addChild(move);
    auto* material = new SoMaterial;
    material->diffuseColor = SbColor(0, 0, 0);
    material->ambientColor = SbColor(0, 0, 0);
    material->emissiveColor = colour;
    group->addChild(material);
    auto* cube = new SoCube;
    cube->width = cube->height = cube->depth = size;
    group->addChild(cube);
    return group;
}

}  // namespace fixtures
