// The document's command rules: toolbar-item states, display modes, PMI toggles, the clash
// panel, the save prompt, playback speeds and the preview picture.

#include "CDocCommands.h"

#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QBuffer>
#include <QImage>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "CAnimationAPI.h"
#include "COffscreenPicture.h"
#include "CStringTable.h"
#include "HBhvBehaviorManager.h"
#include "KoltaConfig.pb.h"
#include "KoltaPrompt.h"
#include "KoltaUserParams.h"
#include "KoltaViewerIds.h"
#include "Mox_Preview.h"
#include "core/SoCountInfoAction.h"
#include "core/SoKAF_State.h"

using namespace kolta::viewer;

namespace {

const char* const kToolBarItems[] = {
    "OpenModel",
    "SavePicture",
    "CustomScreenShot",
    "ViewFillall",
    "ViewIsome",
    "ViewFront",
    "ViewTop",
    "ViewLeft",
    "ViewBack",
    "ViewRight",
    "ViewBottom",
    "Replay",
    "Pause",
    "Reset",
    "Play",
    "PlaceHolder",
    "AnimationMode",
    "ShowAssemblyPanel",
    "ShowHideAnnotationPanel",
    "ShowHideViewPanel",
    "ShowHideSpotPanel",
    "ShowHidePropertyPanel",
    "ShowHideTagPanel",
    "ProjectType",
    "ChangeHightlight",
    "BackGroundColor",
    "SetDimensionPoint",
    "ButtonRotate",
    "UserNoteLineCreate",
    "PointToPointCommand",
    "PointToLineCommand",
    "LineToLineCommand",
    "RadiusCommand",
    "DiameterCommand",
    "AngleCommand",
    "LengthCommand",
    "3DNoteCommand",
    "ComponentNoteCmd",
    "MegneticLineCmd",
    "ComponentSNNoteCmd",
    "NoteSuffixAddCmd",
    "NoteSuffixEditCmd",
    "CLIPPLANECommand",
    "ShowCLIPPLANECommand",
    "AnimationCommand",
    "PMIEditCommand",
    "PMIDeleteCommand",
    "PMIMoveCommand",
    "PMIAddToViewCommand",
    "AssemblyMoveCommand",
    "AssemblyResetCommand",
    "AssemblyCommand",
    "CollisionOptionCommand",
    "CollisionRecalCommand",
    "CollisionShowAllCommand",
    "CollisionShowCurCommand",
    "CollisionShowPreCommand",
    "CollisionShowNextCommand",
    "CollisionShowClipCommand",
    "CollisionShowEdgeCommand",
    "CollisionShowCutlineCommand",
    "CollisionShowVolCommand",
    "CollisionShowInsCurCommand",
    "CollisionShowInsAllCommand",
    "OnShowHideTagPane",
};

const RenderModeCommand kRenderModes[] = {
    {ID_RENDER_SHADED, 0, 62216, 20},      {ID_RENDER_SHADED_EDGES, 1, 62217, 21},
    {ID_RENDER_WIREFRAME, 2, 62218, 22},   {ID_RENDER_MESH, 3, 62219, 23},
    {ID_RENDER_TRANSPARENT, 5, 62220, 24},
};

}  // namespace

QImage RenderPicture(SoNode* root, int width, int height, const SbColor& background) {
    COffscreenPicture renderer;
    return renderer.Render(root, width, height, background);
}

namespace {}  // namespace

CToolBarItemStates::CToolBarItemStates() {
    for (const char* name : kToolBarItems) m_items.emplace(name, true);
}

void CToolBarItemStates::SetToolBarItemEnable(const std::string& name, int state) {
    m_items[name] = state != 0;
}

bool CToolBarItemStates::GetToolBarItemState(const std::string& name) {
    return m_items.emplace(name, false).first->second;
}

const RenderModeCommand* RenderModeOfCommand(unsigned command) {
    for (const RenderModeCommand& entry : kRenderModes)
        if (entry.command == command) return &entry;
    return nullptr;
}

const RenderModeCommand* RenderModeEntry(int mode) {
    for (const RenderModeCommand& entry : kRenderModes)
        if (entry.mode == mode) return &entry;
    return nullptr;
}

int RenderModeToConfig(int mode) {
    return mode == 5 ? 4 : mode;
}

int RenderModeFromConfig(int stored) {
    return stored == 4 ? 5 : stored;
}

bool TogglePMI(SoKAF_State& state) {
    const bool on = !state.isDispPMI();
    state.setDispPMI(on);
    if (!on) state.setDispSubPMI(false);
    return on;
}

bool ToggleSubPMI(SoKAF_State& state) {
    const bool on = !state.isDispSubPMI();
    state.setDispSubPMI(on);
    if (on) state.setDispPMI(true);
    return on;
}

bool ToggleSubWireSet(SoKAF_State& state) {
    const bool on = !state.isDispSubWireSet();
    state.setDispSubWireSet(on);
    return on;
}

ClashItemState ClashPanelItemState(unsigned command, const ClashPanelInput& in) {
    ClashItemState s;
    if (!in.hasScene) return s;
    // Without a model (a failed open leaves an empty scene) nothing is there to show: greyed.
    if (in.hasModel && in.hasEngine && in.resultCount > 0 && !in.running)
        s.enabled = true;
    else if (command == ID_CLASH_OPTION_ITEM && in.optionItemState)
        s.update = false;
    if (in.hasModel && in.hasEngine) {
        switch (command) {
            case ID_CLASH_SECTION:
                s.checked = in.clipPlane;
                break;
            case ID_CLASH_BOX:
                s.checked = in.edge;
                break;
            case ID_CLASH_CONTOUR:
                s.checked = in.cutLine;
                break;
            case ID_CLASH_VOLUME:
                s.checked = in.cutFace;
                break;
            case ID_CLASH_MODEL_SELECTED:
                s.checked = in.showAll == 0;
                break;
            case ID_CLASH_MODEL_INPUTS:
                s.checked = in.showAll == 1;
                break;
            default:
                break;
        }
    }
    return s;
}

bool SaveModifiedAnswer(bool& modified, bool& converted, bool everyChange, const std::wstring& title,
                        const std::function<bool()>& save) {
    if (!modified || (!converted && !everyChange)) return true;
    const QString text =
        QString::fromStdWString(CStringTable::LoadString(64911)).arg(QString::fromStdWString(title));
    switch (KoltaMessageBox(text.toStdWString(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            return save ? save() : false;
        case IDNO:
            converted = false;
            modified = false;
            return true;
        default:
            return false;
    }
}

int AnimationSpeedValue(float speed) {
    return static_cast<int>(speed * 10);
}

int AnimationSpeedItem(float speed) {
    const float speeds[] = {0.5f, 1.0f, 2.0f, 4.0f};
    for (int i = 0; i < 4; ++i)
        if (speed == speeds[i]) return i;
    return -1;
}

Mox_Preview* MakePreview(SoNode* scene, SoCamera* camera, const SbColor& background) {
    auto* root = new SoSeparator;
    root->ref();
    for (const SbVec3f& direction : {SbVec3f(-1, 0, 0), SbVec3f(0, -1, 0), SbVec3f(0, 0, -1)}) {
        auto* light = new SoDirectionalLight;
        light->intensity = 0.7f;
        light->color = SbColor(1, 1, 1);
        light->direction = direction;
        root->addChild(light);
    }
    if (camera) root->addChild(camera);
    if (scene) root->addChild(scene);

    const QImage picture = RenderPicture(root, kPreviewWidth, kPreviewHeight, background);
    root->unref();

    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    if (!picture.save(&out, "BMP") || bytes.isEmpty()) return nullptr;
    auto* stream = static_cast<unsigned char*>(std::malloc(std::size_t(bytes.size())));
    if (!stream) return nullptr;
    std::memcpy(stream, bytes.constData(), std::size_t(bytes.size()));
    auto* preview = new Mox_Preview;
    preview->SetType(2);
    preview->SetStreamSize(static_cast<std::uint32_t>(bytes.size()));
    preview->SetStream(stream);
    return preview;
}

std::wstring FormatUnsignedFields(const std::wstring& format, const std::vector<std::uint64_t>& values) {
    std::wstring out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == L'%') {
            out += L'%';
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        std::size_t width = 0;
        while (j < format.size() && format[j] >= L'0' && format[j] <= L'9' && width < 1000)
            width = width * 10 + std::size_t(format[j++] - L'0');
        if (format.compare(j, 4, L"I64u") != 0) {
            out += format[i];
            continue;
        }
        std::uint64_t value = next < values.size() ? values[next] : 0;
        ++next;
        std::wstring digits;
        do {
            digits.insert(digits.begin(), wchar_t(L'0' + value % 10));
            value /= 10;
        } while (value);
        if (digits.size() < width) out.append(width - digits.size(), L' ');
        out += digits;
        i = j + 3;
    }
    return out;
}

SceneCounts CountScene(SoNode* scene) {
    SceneCounts counts;
    if (!scene) return counts;
    SoCountInfoAction action;
    action.apply(scene);
    counts.instances = action.getInsCount();
    counts.faces = action.getFaceCount();
    counts.triangles0 = action.getTrianCount(0);
    counts.triangles1 = action.getTrianCount(1);
    counts.pmi = action.getPMICount();
    return counts;
}

std::wstring StatisticsText(const SceneCounts& c) {
    return FormatUnsignedFields(CStringTable::LoadString(62955),
                                {c.instances, c.faces, c.triangles0, c.triangles1, c.pmi});
}

int ApplyAnimationOptions(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config,
                          NS_AnimEngine::CAnimationAPI* recorder,
                          NS_AnimEngine::HBhvBehaviorManager* animation) {
    if (recorder) {
        recorder->m_iAutoKeyFrameLength = config.iautokeyframelength();
        bool autoSave = true;
        config.getUserConfigParamValue("IsAutoSave", autoSave);
        recorder->m_bAutoSave = autoSave;
    }
    if (!animation) return -1;
    const float speed = config.fplayspeed();
    if (speed > 0) animation->m_iTicksPerSecond = AnimationSpeedValue(speed);
    animation->m_bPlayScene = config.bplayscene();
    auto flag = [&config](const char* name, bool fallback) {
        bool value = fallback;
        config.getUserConfigParamValue(name, value);
        return value;
    };
    animation->m_bPlayShowHide = flag("IsPlayShowHide", true);
    animation->m_bPlayColor = flag("IsPlayColor", true);
    animation->m_bPlaySound = flag("IsPlaySound", false);
    animation->m_bPlayPic = flag("IsPlayPic", false);
    animation->m_bPlayClipPlane = flag("IsPlayClipPlane", false);
    animation->m_bPlayPosRot = flag("IsPlayPosRot", true);
    animation->m_bPlayCollision = flag("IsPlayCollision", false);
    std::int32_t delay = 10;
    config.getUserConfigParamValue("CollisionDelay", delay);
    animation->m_iCollisionDelay = delay;
    animation->m_bStopPlayAfterCollision = flag("IsStopPlayAfterCollision", false);
    animation->m_bClearClipPlane = flag("IsClearClipPlane", true);
    return AnimationSpeedItem(speed);
}
