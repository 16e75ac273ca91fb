#include "DraggerGeometry.h"

namespace draggers {

const char kCenterballDragger2Name[] = "centerballDragger2.iv";

const char kCenterballDragger2Geometry[] = R"IV(#Inventor V2.1 ascii

DEF CENTERBALL_INACTIVE_MATERIAL Material { diffuseColor 0.5 0.5 0.5  emissiveColor 0.5 0.5 0.5 }
DEF CENTERBALL_ACTIVE_MATERIAL Material { diffuseColor 0.5 0.5 0  emissiveColor 0.5 0.5 0 }
DEF CENTERBALL_FEEDBACK_MATERIAL Material { diffuseColor 0.5 0 0.5  emissiveColor 0.5 0 0.5 }
DEF CENTERBALL_TRANSLATION_MATERIAL Material { diffuseColor 0 0.8 0.5  emissiveColor 0 0.2 0 }
DEF CENTERBALL_TRANSLATION_MATERIALX Material { diffuseColor 0.5 0.125 0.125  emissiveColor 0.5 0.125 0.125 }
DEF CENTERBALL_TRANSLATION_MATERIALY Material { diffuseColor 0.125 0.5 0.125  emissiveColor 0.125 0.5 0.125 }
DEF CENTERBALL_TRANSLATION_MATERIALZ Material { diffuseColor 0.125 0.125 0.5  emissiveColor 0.125 0.125 0.5 }
DEF CENTERBALL_STRIPE_MATERIALX Material { diffuseColor 0.5 0.125 0.125  emissiveColor 0.5 0.125 0.125  transparency 0.6 }
DEF CENTERBALL_STRIPE_MATERIALY Material { diffuseColor 0.125 0.5 0.125  emissiveColor 0.125 0.5 0.125  transparency 0.6 }
DEF CENTERBALL_STRIPE_MATERIALZ Material { diffuseColor 0.125 0.125 0.5  emissiveColor 0.125 0.125 0.5  transparency 0.6 }

DEF CENTERBALL_BALL Separator {
   Scale { scaleFactor 0.05 0.05 0.05 }
   DrawStyle { style LINES  lineWidth 2 }
   Sphere { }
}
DEF centerballRotator Separator { USE CENTERBALL_BALL }
DEF centerballRotatorActive Separator { USE CENTERBALL_BALL }

DEF CENTERBALL_SCALE Scale { scaleFactor 1.02 1.02 1.02 }

DEF CENTERBALL_STRIPE Separator {
   USE CENTERBALL_SCALE
   ShapeHints { shapeType UNKNOWN_SHAPE_TYPE  vertexOrdering UNKNOWN_ORDERING }
   Scale { scaleFactor 1.7 1.7 1.7 }
   DrawStyle { style INVISIBLE }
   Material { diffuseColor 0.3 0.3 0 }
   Cylinder { parts SIDES  height 0.03 }
}

# A quarter disc between +x and +z, both windings of every triangle.
DEF CENTERBALL_STRIPEX Separator {
   USE CENTERBALL_SCALE
   ShapeHints { vertexOrdering COUNTERCLOCKWISE }
   Coordinate3 {
      point [ 0 0 0, 1 0 0, 0.9877 0 0.1564, 0.9511 0 0.3090,
         0.8910 0 0.4540, 0.8090 0 0.5878, 0.7071 0 0.7071, 0.5878 0 0.8090,
         0.4540 0 0.8910, 0.3090 0 0.9511, 0.1564 0 0.9877, 0 0 1 ]
   }
   IndexedFaceSet {
      coordIndex [ 0, 1, 2, -1, 0, 2, 1, -1,
         0, 2, 3, -1, 0, 3, 2, -1,
         0, 3, 4, -1, 0, 4, 3, -1,
         0, 4, 5, -1, 0, 5, 4, -1,
         0, 5, 6, -1, 0, 6, 5, -1,
         0, 6, 7, -1, 0, 7, 6, -1,
         0, 7, 8, -1, 0, 8, 7, -1,
         0, 8, 9, -1, 0, 9, 8, -1,
         0, 9, 10, -1, 0, 10, 9, -1,
         0, 10, 11, -1, 0, 11, 10, -1 ]
   }
}
# The same quarter disc mirrored to -x, for the y and z stripes.
DEF CENTERBALL_STRIPEY Separator {
   USE CENTERBALL_SCALE
   Coordinate3 {
      point [ 0 0 0, -1 0 0, -0.9877 0 0.1564, -0.9511 0 0.3090,
         -0.8910 0 0.4540, -0.8090 0 0.5878, -0.7071 0 0.7071, -0.5878 0 0.8090,
         -0.4540 0 0.8910, -0.3090 0 0.9511, -0.1564 0 0.9877, 0 0 1 ]
   }
   IndexedFaceSet {
      coordIndex [ 0, 1, 2, -1, 0, 2, 1, -1,
         0, 2, 3, -1, 0, 3, 2, -1,
         0, 3, 4, -1, 0, 4, 3, -1,
         0, 4, 5, -1, 0, 5, 4, -1,
         0, 5, 6, -1, 0, 6, 5, -1,
         0, 6, 7, -1, 0, 7, 6, -1,
         0, 7, 8, -1, 0, 8, 7, -1,
         0, 8, 9, -1, 0, 9, 8, -1,
         0, 9, 10, -1, 0, 10, 9, -1,
         0, 10, 11, -1, 0, 11, 10, -1 ]
   }
}
DEF CENTERBALL_STRIPEZ Separator { USE CENTERBALL_STRIPEY }
DEF centerballStripeX Separator {
   Scale { scaleFactor 0.8 0.8 0.8 }
   USE CENTERBALL_STRIPE_MATERIALX
   USE CENTERBALL_STRIPEX
}
DEF centerballStripeActiveX Separator {
   Scale { scaleFactor 0.8 0.8 0.8 }
   USE CENTERBALL_STRIPE_MATERIALX
   USE CENTERBALL_STRIPEX
}
DEF centerballStripeY Separator {
   Scale { scaleFactor 0.8 0.8 0.8 }
   USE CENTERBALL_STRIPE_MATERIALY
   USE CENTERBALL_STRIPEY
}
DEF centerballStripeActiveY Separator {
   Scale { scaleFactor 0.8 0.8 0.8 }
   USE CENTERBALL_STRIPE_MATERIALY
   USE CENTERBALL_STRIPEY
}
DEF centerballStripeZ Separator {
   Scale { scaleFactor 0.8 0.8 0.8 }
   USE CENTERBALL_STRIPE_MATERIALZ
   USE CENTERBALL_STRIPEZ
}
DEF centerballStripeActiveZ Separator {
   Scale { scaleFactor 0.8 0.8 0.8 }
   USE CENTERBALL_STRIPE_MATERIALZ
   USE CENTERBALL_STRIPEZ
}
DEF centerballStripe Separator {
   Scale { scaleFactor 0.5 0.5 0.5 }
   DrawStyle { style INVISIBLE }
   Cylinder { parts SIDES  height 0.1 }
   USE CENTERBALL_INACTIVE_MATERIAL
   USE CENTERBALL_STRIPE
}
DEF centerballStripeActive Separator {
   Scale { scaleFactor 0.5 0.5 0.5 }
   USE CENTERBALL_ACTIVE_MATERIAL
   USE CENTERBALL_STRIPE
}

# A bar from x = 0 to 1 and an arrow head from x = 1 to 1.25, pointing along +x.
DEF CENTERBALL_DOUBLEHEAD_ARROW Separator {
   Separator {
      Translation { translation 0.5 0 0 }
      Cube { width 1  height 0.02  depth 0.02 }
   }
   Separator {
      Translation { translation 1.125 0 0 }
      Rotation { rotation 0 0 1  -1.5707964 }
      DEF TRANSLATE1_ARROWHEAD Cone { height 0.25  bottomRadius 0.125 }
   }
}
DEF CENTERBALL_AXIS_CROSS Separator {
   DrawStyle { lineWidth 3 }
   USE CENTERBALL_DOUBLEHEAD_ARROW
}
DEF centerballCenterChangerX Separator {
   USE CENTERBALL_TRANSLATION_MATERIALX
   USE CENTERBALL_SCALE
   USE CENTERBALL_AXIS_CROSS
}
DEF centerballCenterChangerY Separator {
   USE CENTERBALL_TRANSLATION_MATERIALY
   USE CENTERBALL_SCALE
   USE CENTERBALL_AXIS_CROSS
}
DEF centerballCenterChangerZ Separator {
   USE CENTERBALL_TRANSLATION_MATERIALZ
   USE CENTERBALL_SCALE
   USE CENTERBALL_AXIS_CROSS
}
DEF centerballCenterChangerActive Separator { }

DEF CENTERBALL_FEEDBACK_AXIS Separator {
   USE CENTERBALL_ACTIVE_MATERIAL
   USE CENTERBALL_SCALE
   USE CENTERBALL_DOUBLEHEAD_ARROW
}
DEF centerballCenterFeedback Separator { USE CENTERBALL_FEEDBACK_AXIS }
DEF centerballCenterFeedbackActive Separator { USE CENTERBALL_FEEDBACK_AXIS }

DEF CENTERBALL_BALLAXES_COMMON Group {
   USE CENTERBALL_ACTIVE_MATERIAL
   USE CENTERBALL_SCALE
   Coordinate3 { point [ 1 0 0, -1 0 0, 0 1 0, 0 -1 0, 0 0 1, 0 0 -1 ] }
}
DEF centerballXAxis Separator {
   USE CENTERBALL_BALLAXES_COMMON
   IndexedLineSet { coordIndex [ 0, 1, -1 ] }
}
DEF centerballYAxis Separator {
   USE CENTERBALL_BALLAXES_COMMON
   IndexedLineSet { coordIndex [ 2, 3, -1 ] }
}
DEF centerballZAxis Separator {
   USE CENTERBALL_BALLAXES_COMMON
   IndexedLineSet { coordIndex [ 4, 5, -1 ] }
}
)IV";

const char kCuttingPlaneDraggerName[] = "CuttingPlaneDragger.iv";

const char kCuttingPlaneDraggerGeometry[] = R"IV(#Inventor V2.1 ascii

DEF cuttingPlaneScaleTabMaterial Material { diffuseColor 0 0.5 0  emissiveColor 0 0.5 0 }
DEF cuttingPlaneScaleTabHints ShapeHints { vertexOrdering COUNTERCLOCKWISE  shapeType SOLID }
DEF CuttingPlaneTranslator Separator {
   DrawStyle { style LINES }
   Coordinate3 { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] }
   IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] }
}
)IV";

}  // namespace draggers
