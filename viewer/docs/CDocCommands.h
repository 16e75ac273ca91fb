#pragma once

#include <Inventor/SbColor.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "KoltaConfig.pb.h"
#include "PlatformTypes.h"

class Mox_Preview;
class QImage;
namespace NS_AnimEngine {
class CAnimationAPI;
class HBhvBehaviorManager;
}  // namespace NS_AnimEngine
class SoCamera;
class SoKAF_State;
class SoNode;

// Draws root off screen at width by height pixels on the background colour, rows from the top;
// black when no OpenGL context can be made.
QImage RenderPicture(SoNode* root, int width, int height, const SbColor& background);

// Names of the toolbar items with an enabled flag each, set by automation and read by the
// in-place frame; every known item starts enabled, the map is never cleared.
class CToolBarItemStates {
public:
    CToolBarItemStates();
    void SetToolBarItemEnable(const std::string& name, int state);
    // An unknown name is added disabled.
    bool GetToolBarItemState(const std::string& name);
    const std::map<std::string, bool>& Items() const { return m_items; }

private:
    std::map<std::string, bool> m_items;
};

// One display-mode command: the scene's render mode, the button's text and image.
struct RenderModeCommand {
    unsigned command;
    int mode;
    UINT textId;
    int image;
};
// The entry of a command (32940-32945) or of a render mode; null for none (32944).
const RenderModeCommand* RenderModeOfCommand(unsigned command);
const RenderModeCommand* RenderModeEntry(int mode);
// The configuration keeps transparency (5) as 4; a load applies 4 as 5.
int RenderModeToConfig(int mode);
int RenderModeFromConfig(int stored);

// PMI toggles: PMI off takes sub-part PMI with it, sub-part PMI on brings PMI back.
// Each returns the new state of the flag it toggles.
bool TogglePMI(SoKAF_State& state);
bool ToggleSubPMI(SoKAF_State& state);
bool ToggleSubWireSet(SoKAF_State& state);

// What the clash panel shows of its engine.
struct ClashPanelInput {
    bool hasScene = false;
    bool hasModel = false;  // a model document and a scene state
    bool hasEngine = false;
    int resultCount = 0;
    bool running = false;
    bool clipPlane = false, edge = false, cutLine = false, cutFace = false;
    int showAll = 0;
    bool optionItemState = true;  // the toolbar item "CollisionOptionCommand"
};
struct ClashItemState {
    bool update = true;  // false: the item is left as it is
    bool enabled = false;
    bool checked = false;
};
ClashItemState ClashPanelItemState(unsigned command, const ClashPanelInput& in);

// The prompt before a modified model is let go of, asked for a converted model and, with
// everyChange, for any other: Yes/No/Cancel with the title. Cancel false, Yes the save's
// result, No clears the conversion and modified flags and gives true. Anything else true
// without asking.
bool SaveModifiedAnswer(bool& modified, bool& converted, bool everyChange, const std::wstring& title,
                        const std::function<bool()>& save);

// The playback speed of the configuration: the animation's speed value (speed x 10) and the
// speed list's item (-1 for a speed the list does not hold).
int AnimationSpeedValue(float speed);
int AnimationSpeedItem(float speed);

// The preview of a save: the scene under three white lights and the camera, drawn offscreen at
// 130 x 110 on the background, as BMP bytes in a preview of type 2; black when it cannot draw.
Mox_Preview* MakePreview(SoNode* scene, SoCamera* camera, const SbColor& background);
constexpr int kPreviewWidth = 130;
constexpr int kPreviewHeight = 110;

// The "%<width>I64u" fields of a format filled with the values in turn, right-aligned in their
// width, digits without the locale; "%%" is one percent sign, a field without a value prints 0
// and anything else stays as written.
std::wstring FormatUnsignedFields(const std::wstring& format, const std::vector<std::uint64_t>& values);

// What the statistics command counts in a scene.
struct SceneCounts {
    std::uint64_t instances = 0, faces = 0, triangles0 = 0, triangles1 = 0, pmi = 0;
};
SceneCounts CountScene(SoNode* scene);
// The statistics text of the current language (string 62955).
std::wstring StatisticsText(const SceneCounts& counts);

// The configuration's play options: the recorder's key spacing and automatic save, then, with an
// animation, its speed, scene switch and play switches. Returns the speed list's item to select
// (-1 for none).
int ApplyAnimationOptions(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config,
                          NS_AnimEngine::CAnimationAPI* recorder,
                          NS_AnimEngine::HBhvBehaviorManager* animation);
