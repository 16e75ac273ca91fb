// Notes picked in the view as the user picks them: the selection manager's filter cuts the picked
// path at the note's kit, and the document keeps that path. The note edit and the add-leader
// command then work on the picked note.
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "CBaseCmdObj.h"
#include "CCommandMgr.h"
#include "CGraphOperation.h"
#include "CSymbolDlg.h"
#include "MessageIds.h"
#include "Mox_ComText.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"
#include "NoteCmd.h"
#include "SoKAF_SelectManager.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_MagneticLineKit.h"
#include "support/MeasureFixture.h"

using namespace markup_test;

namespace {

const SbVec2s kAnchor(40, 360);
const SbVec2s kTextAt(150, 330);

// A 3-D note with its leader from kAnchor, its text at textAt.
Mox_PMI* MakeNote(MeasureScene& scene, const QString& text, const SbVec2s& textAt = kTextAt) {
    auto* cmd = dynamic_cast<NoteCmd*>(scene.Start(24711));
    if (!cmd) return nullptr;
    scene.Click(kAnchor);
    koltatest::ProcessPendingEvents();
    cmd->Dialog()->findChild<QPlainTextEdit*>(QStringLiteral("text"))->setPlainText(text);
    cmd->Dialog()->findChild<QPushButton*>(QStringLiteral("ok"))->click();
    koltatest::ProcessPendingEvents();
    scene.Move(textAt);
    scene.Click(textAt);
    koltatest::ProcessPendingEvents();
    scene.manager().TerminateAllCommand();
    koltatest::ProcessPendingEvents();
    return scene.Pmis().empty() ? nullptr : scene.Pmis().back();
}

// Picks what shows at the pixel with only PMI pickable and selects the path the selection
// manager makes of it, as a click in the viewer does; the picked kit.
SoNode* PickPmi(MeasureScene& scene, const SbVec2s& at) {
    SoKAF_State* state = scene.doc()->getKAFState();
    const int saved = state->getSelectionFilterType();
    state->setSelectionFilterType(SoKAF_SelectManager::FILTER_PMI);
    SoRayPickAction pick(scene.viewer()->getViewportRegion());
    pick.setPoint(at);
    pick.setRadius(6);
    pick.apply(scene.viewer()->getSceneManager()->getSceneGraph());
    SoKAF_SelectManager manager(scene.doc());
    SoPath* path = pick.getPickedPoint() ? manager.SelectionFilter(pick.getPickedPoint()) : nullptr;
    state->setSelectionFilterType(saved);
    if (!path) return nullptr;
    path->ref();
    scene.doc()->deselectAll(TRUE);
    scene.doc()->select(path);
    SoNode* tail = kafFullTail(path);
    path->unref();
    return tail;
}

std::vector<std::wstring> Texts(Mox_PMI* pmi) {
    std::vector<std::wstring> out;
    if (pmi && !pmi->GetComText().empty())
        for (const Mox_Text* text : pmi->GetComText().front()->GetTexts()) out.push_back(text->GetText());
    return out;
}

}  // namespace

TEST(PickedNotes, ThePickedNoteIsEditedAndGetsAnotherLeader) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    Mox_PMI* note = MakeNote(scene, QStringLiteral("旧的"));
    ASSERT_NE(note, nullptr);
    ASSERT_EQ(note->GetLeaders().size(), 1u);
    SoNode* picked = PickPmi(scene, kTextAt);
    ASSERT_NE(picked, nullptr) << "the note's text is under the pointer";
    ASSERT_TRUE(picked->isOfType(SoKAF_FdtKit::getClassTypeId()));
    ASSERT_EQ(static_cast<SoKAF_FdtKit*>(picked)->getAttchMoxPMI(), note);
    SoPath* selected = scene.doc()->getPath(scene.doc()->getNumSelected() - 1);
    EXPECT_NE(selected->getTail(), picked) << "the kit lies below the path's public part";

    // Edit: the dialog shows the note's text and OK rewrites it.
    scene.frame().notifies.clear();
    const QString shown = EditNote(scene, QStringLiteral("新的\n第二行"));
    EXPECT_EQ(shown, QStringLiteral("旧的"));
    EXPECT_EQ(Texts(note), (std::vector<std::wstring>{L"新的", L"第二行"}));
    bool changed = false;
    for (const auto& n : scene.frame().notifies) changed |= n.code == CMDN_ENTITY_CHANGED;
    EXPECT_TRUE(changed);
    EXPECT_EQ(scene.manager().GetNumRunningCmd(), 0);

    // Add leader: the new leader follows the pointer and a click files it.
    ASSERT_NE(PickPmi(scene, kTextAt), nullptr);
    ASSERT_NE(scene.Start(24724), nullptr);
    koltatest::ProcessPendingEvents();
    EXPECT_EQ(scene.manager().GetNumRunningCmd(), 1) << "a picked note keeps the command running";
    scene.Move(SbVec2s(300, 80));
    koltatest::ProcessPendingEvents();
    scene.Click(SbVec2s(300, 80));
    koltatest::ProcessPendingEvents();
    EXPECT_EQ(note->GetLeaders().size(), 2u);
    EXPECT_EQ(scene.manager().GetNumRunningCmd(), 0);
    scene.SavePicture("picked_note_two_leaders.png");
}

TEST(PickedNotes, ANewNoteAttachesToTheMagneticLineItCrosses) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    // A line across the view through the text position of the first note.
    ASSERT_NE(scene.Start(24719), nullptr);
    scene.Click(SbVec2s(10, kTextAt[1]));
    koltatest::ProcessPendingEvents();
    scene.Click(SbVec2s(390, kTextAt[1]));
    koltatest::ProcessPendingEvents();
    scene.manager().TerminateAllCommand();
    koltatest::ProcessPendingEvents();
    std::vector<SoKAF_EntityKit*> lines;
    CGraphOperation::GetAllMagneticLineKit(scene.doc()->getTopPrototype()->getRootNode(), lines);
    ASSERT_EQ(lines.size(), 1u);
    auto* line = static_cast<SoKAF_MagneticLineKit*>(lines[0]);
    ASSERT_TRUE(line->getEffective());

    Mox_PMI* crossing = MakeNote(scene, QStringLiteral("在线上"));
    ASSERT_NE(crossing, nullptr);
    Mox_PMI* beside = MakeNote(scene, QStringLiteral("远处"), SbVec2s(150, 60));
    ASSERT_NE(beside, nullptr);
    std::vector<Mox_PMI*> held;
    for (const auto& entry : line->GetFdtMap())
        if (entry.second && entry.second->fdtKit) held.push_back(entry.second->fdtKit->getAttchMoxPMI());
    EXPECT_EQ(held, std::vector<Mox_PMI*>{crossing}) << "only the note on the line is held by it";
    scene.SavePicture("note_on_magnetic_line.png");
}
