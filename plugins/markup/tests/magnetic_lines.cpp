// The magnetic-line commands run by the command manager from the loaded plug-in: a line drawn
// with two clicks in screen space, and the property dialog's length in millimetres at the view's
// pixels per inch.
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>

#include "CBaseCmdObj.h"
#include "CCommandMgr.h"
#include "CMagneticLineCmd.h"
#include "CMagneticLinePropertyDlg.h"
#include "KoltaPrompt.h"
#include "MarkupMessages.h"
#include "MessageIds.h"
#include "Mox_Feat.h"
#include "Mox_FeatMagneticLine.h"
#include "Mox_Node.h"
#include "Mox_ProtoType.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_FeatureKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_MagneticLineKit.h"
#include "support/MeasureFixture.h"

using namespace markup_test;

namespace {

SbVec2s ViewSize(MeasureScene& scene) {
    return scene.viewer()->getViewportRegion().getViewportSizePixels();
}

// Draws one line with the command (started with the display colour 0x00FF8040) and ends it.
void DrawLine(MeasureScene& scene, const SbVec2s& from, const SbVec2s& to) {
    scene.AddParam(L"KoltaCfg_Magneticline_DispColor", SoKAF_Value(0x00FF8040, ""));
    scene.AddParam(L"KoltaCfg_Magneticline_HLColor", SoKAF_Value(0x000000FF, ""));
    ASSERT_NE(scene.Start(24719), nullptr);
    scene.Click(from);
    koltatest::ProcessPendingEvents();
    scene.Move(to);
    koltatest::ProcessPendingEvents();
    scene.Click(to);
    koltatest::ProcessPendingEvents();
    scene.manager().TerminateAllCommand();
    koltatest::ProcessPendingEvents();
}

// The magnetic-line nodes under the top prototype's top node, in order.
std::vector<Mox_Node*> LineNodes(MeasureScene& scene) {
    std::vector<Mox_Node*> out;
    Mox_Node* top = scene.prototype()->GetTopNode();
    for (std::uint64_t i = 0; top && i < top->GetChildNodeNum(); ++i) {
        std::uint32_t placement = 0;
        Mox_Node* node = top->GetChildNode(i, placement);
        if (node && node->GetFeat() && node->GetFeat()->GetMagneticLine()) out.push_back(node);
    }
    return out;
}

// The scene kit of the newest magnetic line under the top prototype's root, and (pathOut) a path
// ending in it, as a selection of the line gives the commands.
SoKAF_MagneticLineKit* LineKit(MeasureScene& scene, SoPath** pathOut = nullptr) {
    SoKAF_NodeKit* root = scene.doc()->getTopPrototype()->getRootNode();
    SoKAF_MagneticLineKit* line = nullptr;
    for (int i = 0; root && i < root->getNumChildNodeKit(); ++i) {
        SoKAF_EntityKit* feature = root->getChildNodeKit(i)->getNodeFeat();
        if (feature && feature->isOfType(SoKAF_FeatureKit::getClassTypeId()))
            if (SoKAF_MagneticLineKit* kit = static_cast<SoKAF_FeatureKit*>(feature)->getMagneticLineKit())
                line = kit;
    }
    if (!line || !pathOut) return line;
    const SbBool searching = SoBaseKit::isSearchingChildren();
    SoBaseKit::setSearchingChildren(TRUE);
    SoSearchAction search;
    search.setNode(line);
    search.setSearchingAll(TRUE);
    search.apply(scene.doc());
    SoBaseKit::setSearchingChildren(searching);
    *pathOut = search.getPath() ? search.getPath()->copy() : new SoPath(line);
    return line;
}

bool SawNotify(MeasureScene& scene, int code, UINT id) {
    for (const auto& n : scene.frame().notifies)
        if (n.code == code && n.idFrom == id) return true;
    return false;
}

}  // namespace

TEST(MagneticLines, ACornerToCornerLineIsStoredInRelativeScreenCoordinates) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    const SbVec2s size = ViewSize(scene);
    DrawLine(scene, SbVec2s(0, 0), size);
    const std::vector<Mox_Node*> lines = LineNodes(scene);
    ASSERT_EQ(lines.size(), 1u);
    Mox_Node* node = lines[0];
    Mox_Feat* feature = node->GetFeat();
    EXPECT_EQ(feature->GetFeatType(), MoxFeatTypeMagneticLine);
    const Mox_Feat_MagneticLine* line = feature->GetMagneticLine();
    const MOX_PNT32 start = line->GetStartPoint(), end = line->GetEndPoint();
    EXPECT_FLOAT_EQ(start.x, 0);
    EXPECT_FLOAT_EQ(start.y, 0);
    EXPECT_FLOAT_EQ(start.z, 0);
    EXPECT_FLOAT_EQ(end.x, 1);
    EXPECT_FLOAT_EQ(end.y, 1);
    EXPECT_FLOAT_EQ(end.z, 0);
    // The display colour parameter is a Windows colour value: red in the low byte.
    const MOX_RGBA32 colour = line->GetColor();
    EXPECT_NEAR(colour.r, 0x40 / 255.0, 1e-6);
    EXPECT_NEAR(colour.g, 0x80 / 255.0, 1e-6);
    EXPECT_NEAR(colour.b, 1.0, 1e-6);
    EXPECT_EQ(colour.a, 0);
    EXPECT_EQ(node->GetNodeName(), MarkupString(24771) + std::to_wstring(node->GetID()));
    EXPECT_NE(node->GetID(), 0u);
    EXPECT_TRUE(SawNotify(scene, CMDN_MAGNETICLINE_CREATED, node->GetID()));
    // The scene shows it through the line's own kit; the preview is gone.
    SoKAF_MagneticLineKit* kit = LineKit(scene);
    ASSERT_NE(kit, nullptr);
    EXPECT_FLOAT_EQ(kit->getEndPnt()[0], 1);
    EXPECT_EQ(scene.doc()->getNumTempChildren(), 0);
    scene.SavePicture("magnetic_line_corner_to_corner.png");
}

TEST(MagneticLines, TheDrawingCommandPreviewsIgnoresARepeatedStartAndKeepsDrawing) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    ASSERT_NE(scene.Start(24719), nullptr);
    const int tempBefore = scene.doc()->getNumTempChildren();
    scene.Click(SbVec2s(50, 60));
    koltatest::ProcessPendingEvents();
    scene.Move(SbVec2s(200, 60));
    koltatest::ProcessPendingEvents();
    EXPECT_EQ(scene.doc()->getNumTempChildren(), tempBefore + 1) << "the preview follows the pointer";
    // Clicking the start again is ignored: no line, the command still waits for the end.
    scene.Click(SbVec2s(50, 60));
    koltatest::ProcessPendingEvents();
    EXPECT_TRUE(LineNodes(scene).empty());
    scene.Click(SbVec2s(200, 60));
    koltatest::ProcessPendingEvents();
    ASSERT_EQ(LineNodes(scene).size(), 1u);
    // A second line with the same command.
    scene.Click(SbVec2s(50, 100));
    koltatest::ProcessPendingEvents();
    scene.Click(SbVec2s(200, 100));
    koltatest::ProcessPendingEvents();
    EXPECT_EQ(LineNodes(scene).size(), 2u);
    EXPECT_EQ(scene.manager().GetNumRunningCmd(), 1);
    scene.manager().TerminateAllCommand();
    koltatest::ProcessPendingEvents();
    EXPECT_EQ(scene.doc()->getNumTempChildren(), tempBefore);
}

TEST(MagneticLines, LengthsConvertBetweenPixelsAndMillimetres) {
    // The end handle (5 pixels) is not part of the length shown.
    EXPECT_EQ(QString::asprintf("%.2f", double(MagneticLineMillimetres(105, 96))), QStringLiteral("26.46"));
    EXPECT_FLOAT_EQ(MagneticLinePixels(50, 96), 50 / 25.4f * 96 + 5);
    EXPECT_FLOAT_EQ(MagneticLinePixels(-50, 96), -50 / 25.4f * 96 - 5);
    EXPECT_EQ(MagneticLineMillimetres(105, 0), 0);
}

namespace {

struct DialogRun {
    QString nameShown, lengthShown;
    bool effectiveShown = false, customShown = false;
    std::vector<std::wstring> messages;
    QString lengthAfterRefusal;
};

// Opens the property dialog on the selected line; fills it with the entries in turn (each
// pressing OK) and finally presses OK or cancel.
DialogRun EditLine(MeasureScene& scene, const std::vector<QString>& lengths, bool custom, bool finishWithOk) {
    DialogRun run;
    ScopedPromptHandler prompts([&](const PromptRequest& r) {
        run.messages.push_back(r.text);
        return IDOK;
    });
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CMagneticLinePropertyDlg*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* length = dialog->findChild<QLineEdit*>(QStringLiteral("length"));
        run.nameShown = dialog->findChild<QLineEdit*>(QStringLiteral("name"))->text();
        run.lengthShown = length->text();
        run.effectiveShown = dialog->findChild<QCheckBox*>(QStringLiteral("effective"))->isChecked();
        run.customShown = dialog->findChild<QRadioButton*>(QStringLiteral("custom"))->isChecked();
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("ok"));
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            length->setText(lengths[i]);
            if (i + 1 < lengths.size()) {
                ok->click();
                run.lengthAfterRefusal = length->text();
            }
        }
        dialog->findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("Guide A"));
        dialog->findChild<QRadioButton*>(custom ? QStringLiteral("custom") : QStringLiteral("equal"))
            ->click();
        dialog->findChild<QPushButton*>(finishWithOk ? QStringLiteral("ok") : QStringLiteral("cancel"))
            ->click();
    });
    scene.Start(24721);
    koltatest::ProcessPendingEvents();
    return run;
}

}  // namespace

TEST(MagneticLines, ThePropertyDialogShowsAndSetsTheLengthInMillimetres) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    // A horizontal line 105 pixels long.
    DrawLine(scene, SbVec2s(100, 200), SbVec2s(205, 200));
    SoPath* path = nullptr;
    SoKAF_MagneticLineKit* kit = LineKit(scene, &path);
    ASSERT_NE(kit, nullptr);
    path->ref();
    scene.doc()->deselectAll(TRUE);
    scene.doc()->select(path);
    ASSERT_GT(scene.doc()->getNumSelected(), 0);
    ASSERT_EQ(kafFullTail(scene.doc()->getPath(scene.doc()->getNumSelected() - 1)), kit);
    const float ppi = scene.viewer()->getViewportRegion().getPixelsPerInch();
    const SbVec2s size = ViewSize(scene);
    const UINT nodeKitId = kit->getSoKAFFeatureKit()->getNodeKit()->getID();

    // Refused entries keep the dialog open with a message; out-of-range ones show the old length
    // again. The last entry, 50 mm, is taken.
    const DialogRun run = EditLine(
        scene,
        {QStringLiteral("12a"), QStringLiteral("0.005"), QStringLiteral("20000"), QStringLiteral("50")}, true,
        true);
    EXPECT_EQ(run.lengthShown, QString::asprintf("%.2f", double(MagneticLineMillimetres(105, ppi))));
    EXPECT_TRUE(run.effectiveShown == kit->getEffective());
    EXPECT_FALSE(run.customShown);
    ASSERT_EQ(run.messages.size(), 3u);
    EXPECT_EQ(run.messages[0], MarkupString(24769));
    EXPECT_EQ(run.messages[1], MarkupString(24780));
    EXPECT_EQ(run.messages[2], MarkupString(24788));
    EXPECT_EQ(run.lengthAfterRefusal, run.lengthShown) << "the length shown at the start is put back";
    const float pixels = (kit->getEndPnt()[0] - kit->getStartPnt()[0]) * size[0];
    EXPECT_NEAR(pixels, 50 / 25.4f * ppi + 5, 0.01);
    EXPECT_NEAR(kit->getEndPnt()[1], kit->getStartPnt()[1], 1e-6) << "same direction";
    EXPECT_EQ(kit->getArrangementType(), SoKAF_MagneticLineKit::USER_PLACED);
    Mox_Node* node = LineNodes(scene).at(0);
    EXPECT_EQ(node->GetNodeName(), L"Guide A");
    const MOX_PNT32 end = node->GetFeat()->GetMagneticLine()->GetEndPoint();
    EXPECT_NEAR(end.x, kit->getEndPnt()[0], 1e-6) << "the model line follows";
    EXPECT_TRUE(SawNotify(scene, CMDN_ENTITY_CHANGED, nodeKitId));
    EXPECT_EQ(scene.manager().GetNumRunningCmd(), 0);

    // A negative length turns the line around its start point.
    scene.doc()->select(path);
    EditLine(scene, {QStringLiteral("-20")}, false, true);
    EXPECT_LT(kit->getEndPnt()[0], kit->getStartPnt()[0]);
    EXPECT_NEAR((kit->getStartPnt()[0] - kit->getEndPnt()[0]) * size[0], 20 / 25.4f * ppi + 5, 0.01);
    EXPECT_EQ(kit->getArrangementType(), SoKAF_MagneticLineKit::EQUAL_SPACING);

    // Cancel changes nothing and ends the command.
    const SbVec2f before = kit->getEndPnt();
    scene.doc()->select(path);
    EditLine(scene, {QStringLiteral("70")}, true, false);
    EXPECT_EQ(kit->getEndPnt(), before);
    EXPECT_EQ(scene.manager().GetNumRunningCmd(), 0);
}

TEST(MagneticLines, ThePropertyCommandWithoutASelectionEndsAtOnce) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    scene.doc()->deselectAll(TRUE);
    ASSERT_NE(scene.Start(24721), nullptr);
    koltatest::ProcessPendingEvents();
    EXPECT_EQ(scene.manager().GetNumRunningCmd(), 0);
}
