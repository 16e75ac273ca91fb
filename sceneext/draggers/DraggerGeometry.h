#pragma once

// The default geometry of the library's draggers, as Inventor 2.1 text read by the first instance
// of each class. Internal to the library.
namespace draggers {

extern const char kCenterballDragger2Name[];       // "centerballDragger2.iv"
extern const char kCenterballDragger2Geometry[];   // named parts of SoCenterballDragger2
extern const char kCuttingPlaneDraggerName[];      // "CuttingPlaneDragger.iv"
extern const char kCuttingPlaneDraggerGeometry[];  // named parts of SoCuttingPlaneDragger

}  // namespace draggers
