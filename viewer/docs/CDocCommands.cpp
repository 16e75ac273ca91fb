// The document's command rules: toolbar-item states, display modes, PMI toggles, the clash
// panel, the save prompt, playback speeds and the preview picture.

#include "CDocCommands.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoOffscreenRenderer.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QBuffer>
#include <QImage>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CStringTable.h"
#include "KoltaPrompt.h"
#include "Mox_Preview.h"
#include "SoKAF_State.h"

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
    {32940, 0, 62216, 20}, {32941, 1, 62217, 21}, {32942, 2, 62218, 22},
    {32943, 3, 62219, 23}, {32945, 5, 62220, 24},
};

}  // namespace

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
    if (!in.hasModel) {
        s.update = false;
        return s;
    }
    if (in.hasEngine && in.resultCount > 0 && !in.running)
        s.enabled = true;
    else if (command == 33019 && in.optionItemState)
        s.update = false;
    if (in.hasEngine) {
        switch (command) {
            case 33012:
                s.checked = in.clipPlane;
                break;
            case 33013:
                s.checked = in.edge;
                break;
            case 33014:
                s.checked = in.cutLine;
                break;
            case 33015:
                s.checked = in.cutFace;
                break;
            case 33017:
                s.checked = in.showAll == 0;
                break;
            case 33018:
                s.checked = in.showAll == 1;
                break;
            default:
                break;
        }
    }
    return s;
}

bool SaveModifiedAnswer(bool modified, bool& converted, const std::wstring& title,
                        const std::function<bool()>& saveConverted) {
    if (!modified || !converted) return true;
    const QString text =
        QString::fromStdWString(CStringTable::LoadString(64911)).arg(QString::fromStdWString(title));
    switch (KoltaMessageBox(text.toStdWString(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            return saveConverted ? saveConverted() : false;
        case IDNO:
            converted = false;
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

    QImage picture(kPreviewWidth, kPreviewHeight, QImage::Format_RGB888);
    picture.fill(Qt::black);
    SoOffscreenRenderer renderer(SbViewportRegion(kPreviewWidth, kPreviewHeight));
    renderer.setComponents(SoOffscreenRenderer::RGB);
    renderer.setBackgroundColor(background);
    if (renderer.render(root) && renderer.getComponents() == SoOffscreenRenderer::RGB) {
        if (const unsigned char* buffer = renderer.getBuffer()) {
            const int rowBytes = kPreviewWidth * 3;
            for (int y = 0; y < kPreviewHeight; ++y)
                std::memcpy(picture.scanLine(kPreviewHeight - 1 - y), buffer + std::size_t(y) * rowBytes,
                            rowBytes);
        }
    }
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
