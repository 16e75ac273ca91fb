#pragma once

#include <Inventor/SbLinear.h>
#include <Inventor/SoType.h>

#include <functional>

#include "SceneExtExport.h"

class SoKAF_MainDoc;
class SoNode;
class SoPath;

// Kit types of the scene library that the pick filters look for: the view or clip-plane display,
// the magnetic line and the PMI host (derived kits included), and their highlight flags. A type
// given here (a stand-in of a test) takes the place of the scene library's class, and its flag is
// set through the setter given with it and left alone without one.
enum class PickKitKind { ModelDisplay, MagneticLine, Fdt };
typedef void PickKitHighlightCB(SoNode* kit, bool on);
SCENEEXT_API void setPickKitType(PickKitKind kind, SoType type, PickKitHighlightCB* setHighLight);
SCENEEXT_API SoType getPickKitType(PickKitKind kind);
SCENEEXT_API void setPickKitHighlight(PickKitKind kind, SoNode* kit, bool on);

namespace pickpaths {

// Index of the first node from `from` towards the head (full path) that is of the type and
// passes the test; -1 when none.
int nearest(const SoPath* path, int from, SoType type, const std::function<bool(SoNode*)>& test = {});

// A new path (reference count 0) holding the nodes 0..last of the full path.
SoPath* cutCopy(const SoPath* path, int last);

// The copy cut at the nearest node of the type passing the test, or null.
SoPath* cutAtNearest(const SoPath* path, SoType type, const std::function<bool(SoNode*)>& test = {});

// The copy cut at the nearest node of `first`'s type, then on at the nearest `then` above it.
SoPath* cutAtOwner(const SoPath* path, SoType first, SoType then);

// The world matrix of the deepest instance component on the path, from the document kit down
// (from the head without it), with the scene state's user matrices; identity without instance.
SbMatrix instanceWorldMatrix(const SoPath* path, SoKAF_MainDoc* doc);

}  // namespace pickpaths
