#pragma once

// A model for the measure commands and the real command framework around it: a box part written as
// a KAF file and opened into a scene document that a viewer window shows, the plug-in loaded by the
// command manager under a recording frame, and mouse events sent through the scene as the viewer
// sends them.

#include <Inventor/SbVec2s.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/events/SoButtonEvent.h>
#include <Inventor/events/SoMouseButtonEvent.h>

#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CMessageTarget.h"
#include "KoltaTestBytes.h"
#include "KoltaTestWait.h"
#include "core/SoKAF_Value.h"
#include "support/ViewerHarness.h"

class CBaseCmdObj;
class CCommandMgr;
class Mox_PMI;
class SoKAF_FdtKit;
class Mox_ProtoType;
class SoKAF_MainDoc;
class SoSeparator;

namespace markup_test {

// The box: half size 2 about the origin, each face with its plane, each of its twelve edges with
// its line (edge ids 200 + k), the face ids 100 + k (+x, -x, +y, -y, +z, -z).
constexpr float kBoxHalf = 2.0f;
bool WriteBoxModel(const std::wstring& file);

// A plate (face 100, the plane z = 0 from (-6, -4) to (6, 4)) with circles above it (edges 200
// on): A of radius 1 about (-3, 0, 0.5) and B about (3, 0, 2.5), both normal to z; C of radius
// 0.5 about A's centre; D of radius 1 about (0, 3, 1) normal to x; and the half circle E of
// radius 1 about (0, -2.5, 0.5), normal to z, from 0 to 180 degrees.
struct HoleCircle {
    SbVec3f centre;
    float radius;
    SbVec3f normal;
    float sweep = 360;  // degrees from the start
    // The point at the angle (degrees) on the circle.
    SbVec3f At(float degrees) const;
    // The circle of a model scaled about the origin.
    HoleCircle Scaled(float scale) const;
};
extern const HoleCircle kCircleA, kCircleB, kCircleC, kCircleD, kArcE;
// Beside the plate: the raised face 101 (z = 3, y from 5 to 7) with its edge line 210 along
// y = 5; the face 102 in the plate's plane (y from -7 to -5); the curved face 103 (a cylinder,
// x from 7 to 9); the upright face 104 (x = -8) with its edge line 211 from (-8, -2, 0) up to
// (-8, -2, 3); and the plate's own border line 212 along y = -4.
extern const SbVec3f kLineOnRaised[2], kLineUpright[2], kLineOnPlate[2];
// The whole model may be scaled about the origin.
bool WriteHolesModel(const std::wstring& file, float scale = 1.0f);

enum class MeasureModel { Box, Holes };

// The plug-in folder of the build.
std::string PluginFolder();

// Ids and texts the frame receives from the command manager.
struct FrameLog : CMessageTarget {
    struct Notify {
        int code;
        std::uintptr_t idFrom;
    };
    std::vector<Notify> notifies;
    std::vector<std::wstring> statusTexts;
    FrameLog();
};

class MeasureScene {
public:
    // The holes model may be scaled about the origin.
    explicit MeasureScene(MeasureModel model = MeasureModel::Box, float scale = 1.0f);
    ~MeasureScene();
    bool ok() const { return m_ok; }

    SoKAF_MainDoc* doc() const { return m_doc; }
    // The folder of the model file ("model.kaf").
    const std::filesystem::path& Folder() const { return m_folder.path(); }
    Mox_ProtoType* prototype() const;
    View3DInventorViewer* viewer() const { return m_window->viewer(); }
    CCommandMgr& manager() { return *m_manager; }
    FrameLog& frame() { return m_frame; }

    // Creates, parameterises (document, colours, the parameters added) and runs a command; null when
    // the manager has none.
    CBaseCmdObj* Start(UINT id);
    // A parameter the next Start gives the command.
    void AddParam(const wchar_t* name, const SoKAF_Value& value);

    // The viewport pixel (y up) where a world point shows.
    SbVec2s PixelOf(const SbVec3f& world) const;
    void Move(const SbVec2s& at);
    void Press(SoMouseButtonEvent::Button button, const SbVec2s& at);
    void Release(SoMouseButtonEvent::Button button, const SbVec2s& at);
    void Click(const SbVec2s& at);
    // A tighter pick radius than the viewer's (pixels), so that a pick on a curve lands where the
    // test points; 0 for the viewer's.
    void SetPickRadius(float pixels) { m_pickRadius = pixels; }
    void RightClick(const SbVec2s& at);
    // Draws the view and writes it into the build's test-images folder.
    void SavePicture(const char* name);
    // The PMIs the prototype's top node holds.
    std::vector<Mox_PMI*> Pmis() const;

    // A pixel just outside the model's outline beside a point of a silhouette edge, where the ray
    // misses the faces and the pick radius finds the edge: for edges hidden behind the box but for
    // its outline. A click on a drawn edge is at its PixelOf, where the faces beside it are hit too.
    SbVec2s BesideEdge(const SbVec3f& onEdge, int pixels = 2) const;
    int Filter() const;
    bool SawStatus(const std::wstring& text) const;
    std::wstring LastStatus() const;
    // The PMI kit of the preview node, the newest node under the top prototype before a commit.
    SoKAF_FdtKit* PreviewKit() const;

private:
    void Send(SoEvent& event, const SbVec2s& at);

    koltatest::TempFolder m_folder;
    std::vector<std::pair<std::wstring, SoKAF_Value>> m_params;
    FrameLog m_frame;
    std::unique_ptr<CCommandMgr> m_manager;
    std::unique_ptr<viewer_test::ViewerWindow> m_window;
    SoSeparator* m_root = nullptr;
    SoKAF_MainDoc* m_doc = nullptr;
    bool m_ok = false;
    float m_pickRadius = 0;
};

// Edits the note selected last with the note edit command: its modal dialog gets the text and OK
// (or its cancel button); the text the dialog showed.
QString EditNote(MeasureScene& scene, const QString& text, bool ok = true);

// The first text of the PMI (its value).
std::wstring ValueText(Mox_PMI* pmi);

}  // namespace markup_test
