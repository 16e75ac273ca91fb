#pragma once

// Model and scene steps shared by the views pane and the change-view dialog: a new custom view
// from the viewer's camera, its node kit, and the links of a view's node kit.

#include <cstdint>
#include <string>
#include <vector>

class Mox_Camera;
class Mox_ProtoType;
class Mox_View;
class SoCamera;
class SoKAF_ModelDisplay;
class SoKAF_NodeConnector;
class SoKAF_NodeKit;
class SoType;

namespace viewspane {

// A camera of the prototype that looks as the scene camera does: id 0, the zoom factor, the
// position as origin, the negated third row of the orientation as target and its second row as
// up, projection 1 orthographic and 2 otherwise.
Mox_Camera* MakeViewCamera(Mox_ProtoType* proto, const SoCamera& camera, float zoomFactor);

// A new view of the prototype with a registered id, named "自定义视图" (string 63000) and its id,
// with that camera and no clipping plane, hung into the prototype's node tree. Null when the
// prototype refuses it (nothing is left behind then).
Mox_View* AddCustomView(Mox_ProtoType* proto, const SoCamera& camera, float zoomFactor);

// The model-display node kit of the view's node below root; null when none can be made.
SoKAF_NodeKit* CreateViewNodeKit(SoKAF_NodeKit* root, Mox_View* view);

// The view-model kit of a node kit, or null.
SoKAF_ModelDisplay* ViewOf(SoKAF_NodeKit* kit);

// The node kit's name, empty for null.
std::wstring NameOf(SoKAF_NodeKit* kit);

// The connector kits of a node kit.
std::vector<SoKAF_NodeConnector*> ConnectorsOf(SoKAF_NodeKit* kit);

// True when the connector points at a kit of that type (or one derived from it).
bool PointsAt(const SoKAF_NodeConnector* connector, const SoType& type);

}  // namespace viewspane
