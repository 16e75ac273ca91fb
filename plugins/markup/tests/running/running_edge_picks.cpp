// The running viewer with the measure commands on what the user sees: clicks on the pixels where
// the edges of a converted STEP part and of the sample are drawn (found in the picture) pick those
// edges for Diameter, Length, Angle and Point to Point, and picks a few pixels off the ends of the
// sample's plate edge snap to its ends.
#include <Inventor/SbViewVolume.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CBaseCmdObj.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CKoltaApp.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CRibbonBar.h"
#include "Mox_ComText.h"
#include "Mox_CurveEntity.h"
#include "Mox_Ellipse.h"
#include "Mox_Line.h"
#include "Mox_PMI.h"
#include "Mox_ProtoType.h"
#include "Mox_Text.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "geometry/SoKAF_EdgeSetKit.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
namespace fs = std::filesystem;

namespace {

constexpr UINT kDiameter = 24707, kAngle = 24709, kLength = 24730, kPointToPoint = 24705;

int Grey(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return (qRed(c) + qGreen(c) + qBlue(c)) / 3;
}

// The pixels of drawn edge lines: dark, with lighter pixels on both sides across the line.
std::vector<QPoint> LinePixels(const QImage& image) {
    std::vector<QPoint> out;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x) {
            const int g = Grey(image, x, y);
            if (g > 45) continue;
            for (const QPoint step : {QPoint(2, 0), QPoint(0, 2), QPoint(2, 2), QPoint(2, -2)})
                if (Grey(image, x + step.x(), y + step.y()) > g + 30 &&
                    Grey(image, x - step.x(), y - step.y()) > g + 30) {
                    out.push_back({x, y});
                    break;
                }
        }
    return out;
}

// The edge drawn at a pixel: the nearest edge the viewer's pick radius about it reaches (all hits, faces
// left out), as its curve in world coordinates; null when none passes or it has no curve (found
// tells which).
std::unique_ptr<Mox_CurveEntity> EdgeAt(View3DInventorViewer* viewer, QPoint pixel, bool* found = nullptr) {
    if (found) *found = false;
    SoRayPickAction pick(viewer->getViewportRegion());
    pick.setPoint(SbVec2s(short(pixel.x()), short(viewer->getGLWidget()->height() - 1 - pixel.y())));
    pick.setRadius(5);
    pick.setPickAll(TRUE);
    pick.apply(viewer->getSceneManager()->getSceneGraph());
    const SoPickedPointList& all = pick.getPickedPointList();
    for (int i = 0; i < all.getLength(); ++i) {
        const SoPath* path = all[i]->getPath();
        for (int k = 0; k < kafFullLength(path); ++k) {
            SoNode* node = path->getNode(k);
            if (!node->isOfType(SoKAF_EdgeSetKit::getClassTypeId())) continue;
            if (found) *found = true;
            const SoDetail* detail = all[i]->getDetail(node);
            if (!detail || !detail->isOfType(SoKAF_EntityDetail::getClassTypeId())) return nullptr;
            const Mox_CurveEntity* curve = static_cast<const SoKAF_EntityDetail*>(detail)->getGeoCurve();
            if (!curve) return nullptr;
            std::unique_ptr<Mox_CurveEntity> copy(ScnStoreTools::Mox_CurveCopy(curve, nullptr));
            if (copy) ScnStoreTools::TransMox_Curve(all[i]->getObjectToWorld(node), copy.get());
            return copy;
        }
    }
    return nullptr;
}

bool HasEdgeKit(const SoPickedPoint* pick) {
    const SoPath* path = pick ? pick->getPath() : nullptr;
    for (int k = 0; k < kafFullLength(path); ++k)
        if (path->getNode(k)->isOfType(SoKAF_EdgeSetKit::getClassTypeId())) return true;
    return false;
}

QPoint Widget(View3DInventorViewer* viewer, const SbVec3f& world) {
    const SbViewportRegion& region = viewer->getViewportRegion();
    const SbViewVolume volume = viewer->getCamera()->getViewVolume(region.getViewportAspectRatio());
    SbVec3f screen;
    volume.projectToScreen(world, screen);
    const SbVec2s size = region.getViewportSizePixels();
    return QPoint(int(std::lround(screen[0] * size[0])),
                  viewer->getGLWidget()->height() - 1 - int(std::lround(screen[1] * size[1])));
}

std::wstring Value(Mox_PMI* pmi) {
    if (!pmi || pmi->GetComText().empty() || pmi->GetComText().front()->GetTexts().empty()) return L"";
    return pmi->GetComText().front()->GetTexts().front()->GetText();
}

std::wstring TwoDecimals(double value) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%.2f", value);
    return text;
}

class Measures {
public:
    Measures(const char* name, const fs::path& model)
        : running(name, {"Kolta", QString::fromStdString(model.string())}) {}
    bool Open() {
        if (running.status != 0 || !running.doc()->HasModel()) return false;
        view = running.frame()->GetActiveView();
        viewer = view->GetViewer();
        if (!view->OnCommand(32784)) return false;  // axonometric
        WaitUntilShown(running.frame());
        WaitForStandardView(viewer, 32784);
        return true;
    }
    CBaseCmdObj* Start(UINT id) {
        running.frame()->OnIdleUpdate();
        QToolButton* button = running.frame()->GetRibbon()->FindButton(id);
        if (!button || !button->isEnabled()) return nullptr;
        button->click();
        ProcessPendingEvents();
        return Current();
    }
    CBaseCmdObj* Current() const {
        return running.frame()->GetCommandHost()->GetCommandMgr()->GetCurrentCmd();
    }
    void Stop(UINT id) {
        if (Current()) running.frame()->GetRibbon()->FindButton(id)->click();
        ProcessPendingEvents();
    }
    void RightClick(QPoint at) {
        Mouse(viewer, QEvent::MouseButtonPress, at, Qt::RightButton);
        Mouse(viewer, QEvent::MouseButtonRelease, at, Qt::RightButton);
    }
    Mox_ProtoType* Top() const { return running.doc()->GetSceneDocument()->getTopPrototype()->getMoxProto(); }
    // Commits the picks with the text at a free corner; the new PMI, or null.
    Mox_PMI* Place() {
        const std::size_t before = Top()->GetPMI().size();
        Mouse(viewer, QEvent::MouseMove, QPoint(40, 40), Qt::NoButton);
        Click(viewer, QPoint(40, 40));
        return Top()->GetPMI().size() == before + 1 ? Top()->GetPMI().back() : nullptr;
    }

    RunningViewer running;
    CKoltaView* view = nullptr;
    View3DInventorViewer* viewer = nullptr;
};

struct Wanted {
    UINT id;
    const char* name;
    // Whether the command takes the edge drawn there (null: no edge found).
    bool (*takes)(const Mox_CurveEntity* edge);
};

bool IsCircle(const Mox_CurveEntity* c) {
    return c && c->GetCurveType() == MoxCurveEllipse;
}
bool IsStraight(const Mox_CurveEntity* c) {
    return c && c->GetCurveType() == MoxCurveLine;
}
bool Anything(const Mox_CurveEntity*) {
    return true;
}

// Clicks every few drawn edge pixels with each command: Diameter takes exactly the circles, Length
// and Angle the straight edges, and Point to Point takes every click, on the edge drawn there.
// Counts the circles and straight edges found.
void ClickTheDrawnEdges(Measures& m, const char* shot, int& circles, int& straights) {
    const QImage picture = GrabNextFrame(m.viewer, fs::path(KOLTA_SHOT_DIR) / shot);
    ASSERT_FALSE(picture.isNull());
    const std::vector<QPoint> pixels = LinePixels(picture);
    ASSERT_GT(pixels.size(), 100u);
    const Wanted commands[] = {{kDiameter, "Diameter", &IsCircle},
                               {kLength, "Length", &IsStraight},
                               {kAngle, "Angle", &IsStraight},
                               {kPointToPoint, "Point to Point", &Anything}};
    const std::size_t step = pixels.size() / 40 + 1;
    circles = straights = 0;
    for (const Wanted& wanted : commands) {
        CBaseCmdObj* cmd = m.Start(wanted.id);
        ASSERT_NE(cmd, nullptr) << wanted.name;
        for (std::size_t i = 0; i < pixels.size(); i += step) {
            const QPoint at = pixels[i];
            bool found = false;
            const std::unique_ptr<Mox_CurveEntity> edge = EdgeAt(m.viewer, at, &found);
            if (wanted.id == kDiameter) {
                circles += IsCircle(edge.get());
                straights += IsStraight(edge.get());
            }
            Click(m.viewer, at);
            const bool takes = wanted.id == kPointToPoint || (edge && wanted.takes(edge.get()));
            EXPECT_EQ(cmd->GetNumPickedPoint(), takes ? 1 : 0)
                << wanted.name << " at (" << at.x() << ", " << at.y() << ")";
            if (wanted.id == kPointToPoint && found && cmd->GetNumPickedPoint() == 1) {
                EXPECT_TRUE(HasEdgeKit(cmd->GetPickedPoint(0)))
                    << "the drawn edge wins at (" << at.x() << ", " << at.y() << ")";
            }
            m.RightClick(at);
            ASSERT_EQ(m.Current(), cmd);
            EXPECT_EQ(cmd->GetNumPickedPoint(), 0);
        }
        m.Stop(wanted.id);
    }
}

TEST(EdgePicks, ClicksOnTheDrawnEdgesOfAConvertedStepPartPickThem) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    const fs::path step = OcctSample({"step/screw.step"});
    if (step.empty()) GTEST_SKIP() << "no screw.step of occt-misc";
    Measures m("edge_picks_step", step);
    ASSERT_TRUE(m.Open());
    int circles = 0, straights = 0;
    ClickTheDrawnEdges(m, "edge-picks-screw.png", circles, straights);
    EXPECT_GT(circles, 10);
    EXPECT_GT(straights, 0);
    // The same in the perspective view.
    ASSERT_TRUE(m.view->OnCommand(225));
    ProcessPendingEvents();
    ASSERT_TRUE(WaitForNextFrame(m.viewer));
    ClickTheDrawnEdges(m, "edge-picks-screw-perspective.png", circles, straights);
    EXPECT_GT(circles, 10);
    ASSERT_TRUE(m.view->OnCommand(225));
    ProcessPendingEvents();

    // The diameter of a circle clicked on its drawn pixels.
    const QImage picture = GrabNextFrame(m.viewer, {});
    for (const QPoint at : LinePixels(picture)) {
        const std::unique_ptr<Mox_CurveEntity> edge = EdgeAt(m.viewer, at);
        if (!IsCircle(edge.get())) continue;
        CBaseCmdObj* cmd = m.Start(kDiameter);
        ASSERT_NE(cmd, nullptr);
        Mouse(m.viewer, QEvent::MouseMove, at, Qt::NoButton);
        Click(m.viewer, at);
        ASSERT_EQ(cmd->GetNumPickedPoint(), 1);
        Mox_PMI* pmi = m.Place();
        ASSERT_NE(pmi, nullptr);
        float major = 0, minor = 0;
        static_cast<const Mox_Ellipse*>(edge.get())->GetRadius(major, minor);
        const double diameter = 2.0 * major;
        EXPECT_NE(Value(pmi).find(TwoDecimals(diameter)), std::wstring::npos);
        GrabNextFrame(m.viewer, fs::path(KOLTA_SHOT_DIR) / "edge-picks-screw-diameter.png");
        m.Stop(kDiameter);
        break;
    }
    m.running.doc()->SetModifiedFlag(false);
}

TEST(EdgePicks, ClicksOnTheSampleEdgesPickThemAndPicksNearTheEndsSnap) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    Measures m("edge_picks_sample", SampleModel());
    ASSERT_TRUE(m.Open());
    int circles = 0, straights = 0;
    ClickTheDrawnEdges(m, "edge-picks-sample.png", circles, straights);
    EXPECT_GT(straights, 10);

    // The longest straight edge drawn with both ends in sight (the base plate's), from a few
    // pixels off one end to a few pixels off the other: both picks snap to the ends, and the
    // length is the edge's.
    const QImage picture = GrabNextFrame(m.viewer, {});
    struct Straight {
        SbVec3f s, e;
        float length() const { return (e - s).length(); }
    };
    std::vector<Straight> edges;
    for (const QPoint at : LinePixels(picture)) {
        std::unique_ptr<Mox_CurveEntity> edge = EdgeAt(m.viewer, at);
        if (!IsStraight(edge.get())) continue;
        const auto* line = static_cast<const Mox_Line*>(edge.get());
        const Straight found{
            SbVec3f(line->GetStartPoint().x, line->GetStartPoint().y, line->GetStartPoint().z),
            SbVec3f(line->GetEndPoint().x, line->GetEndPoint().y, line->GetEndPoint().z)};
        bool known = false;
        for (const Straight& k : edges)
            known = known || (k.s.equals(found.s, 1e-4f) && k.e.equals(found.e, 1e-4f));
        if (!known) edges.push_back(found);
    }
    std::sort(edges.begin(), edges.end(),
              [](const Straight& a, const Straight& b) { return a.length() > b.length(); });
    // Five pixels in from an end along the edge (more along the foreshortened edge) and one across it.
    auto nearEnd = [&](const SbVec3f& end, const SbVec3f& other) {
        const QPoint a = Widget(m.viewer, end), b = Widget(m.viewer, other);
        const QPointF along =
            QPointF(b - a) / std::max(1.0, std::hypot(double(b.x() - a.x()), double(b.y() - a.y())));
        return (QPointF(a) + 5 * along + QPointF(-along.y(), along.x())).toPoint();
    };
    // An end in sight: the edge drawn beside it ends there.
    auto inSight = [&](const SbVec3f& end, QPoint at) {
        std::unique_ptr<Mox_CurveEntity> edge = EdgeAt(m.viewer, at);
        if (!IsStraight(edge.get())) return false;
        const auto* line = static_cast<const Mox_Line*>(edge.get());
        const SbVec3f s(line->GetStartPoint().x, line->GetStartPoint().y, line->GetStartPoint().z);
        const SbVec3f e(line->GetEndPoint().x, line->GetEndPoint().y, line->GetEndPoint().z);
        return s.equals(end, 1e-3f) || e.equals(end, 1e-3f);
    };
    const Straight* chosen = nullptr;
    QPoint nearA, nearB;
    for (const Straight& edge : edges) {
        nearA = nearEnd(edge.s, edge.e);
        nearB = nearEnd(edge.e, edge.s);
        if (inSight(edge.s, nearA) && inSight(edge.e, nearB)) {
            chosen = &edge;
            break;
        }
    }
    ASSERT_NE(chosen, nullptr);
    const double length = chosen->length();
    EXPECT_GT(length, 50.0) << "a plate edge";
    CBaseCmdObj* cmd = m.Start(kPointToPoint);
    ASSERT_NE(cmd, nullptr);
    Mouse(m.viewer, QEvent::MouseMove, nearA, Qt::NoButton);
    Click(m.viewer, nearA);
    ASSERT_EQ(cmd->GetNumPickedPoint(), 1);
    Mouse(m.viewer, QEvent::MouseMove, nearB, Qt::NoButton);
    Click(m.viewer, nearB);
    ASSERT_EQ(cmd->GetNumPickedPoint(), 2);
    Mox_PMI* pmi = m.Place();
    ASSERT_NE(pmi, nullptr);
    EXPECT_EQ(Value(pmi), TwoDecimals(length));
    GrabNextFrame(m.viewer, fs::path(KOLTA_SHOT_DIR) / "edge-picks-sample-snap.png");
    m.Stop(kPointToPoint);
    m.running.doc()->SetModifiedFlag(false);
}

}  // namespace
