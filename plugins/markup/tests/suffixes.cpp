// The suffix commands on balloons filed in the top prototype of a box model: the configured suffix
// is appended and renumbers the balloon, the editor replaces it, and refusals show their messages.
#include <Inventor/SoPath.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <map>

#include "CBaseCmdObj.h"
#include "CCommandMgr.h"
#include "KoltaPrompt.h"
#include "MarkupMessages.h"
#include "MeasureCmdCommon.h"
#include "MessageIds.h"
#include "Mox_ComText.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_ProtoType.h"
#include "Mox_Text.h"
#include "PmiNoteEnvelopeBuilder.h"
#include "doc/SoHighlight.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "support/MeasureFixture.h"

using namespace markup_test;

namespace {

// A balloon numbered 1 with the suffix "*" (or a note of another type) in the top prototype.
// Each with its own leader: from (dx, 0, 0) to (dx + 3, 3, 0), dx = 3 k - 4 for the k-th.
std::map<SoKAF_FdtKit*, float> g_leaderStart;

SoKAF_FdtKit* AddBalloon(MeasureScene& scene, MoxPMITypeEnum type = MoxPMIComponentBalloon) {
    const float dx = 3.0f * float(g_leaderStart.size()) - 4.0f;
    Mox_ProtoType* proto = scene.prototype();
    auto pmi = std::make_unique<Mox_PMI>(proto);
    pmi->SetType(type);
    std::vector<PMITextLine> lines{{0, L"1"}};
    const double anchor[3] = {dx, 0, 0}, at[3] = {dx + 3, 3, 0};
    int status = 0;
    PMICreateNote3D(lines, anchor, at, 1, true, L"*", 1, pmi.get(), &status);
    if (pmi->RegisterID(0) != MOX_SUCCESS || proto->AddPMI(pmi.get()) != MOX_SUCCESS) return nullptr;
    Mox_PMI* filed = pmi.release();
    SoKAF_NodeKit* root = scene.doc()->getTopPrototype()->getRootNode();
    SoKAF_FdtKit* kit = MeasurePmiKit(
        SoKAF_NodeKit::createNode(SoKAF_NodeKit::FdtType, root, filed->GetNode(), KAF_TYPE_NO_SUBTYPE));
    g_leaderStart[kit] = dx;
    return kit;
}

// The pick of the balloon as the selection reports it: a path ending in its kit.
void Pick(MeasureScene& scene, CBaseCmdObj* cmd, SoKAF_FdtKit* kit) {
    SoPath* path = new SoPath(kit);
    path->ref();
    cmd->SelectionPathCB(path);
    path->unref();
    koltatest::ProcessPendingEvents();
}

std::vector<std::wstring> Texts(SoKAF_FdtKit* kit) {
    std::vector<std::wstring> out;
    for (const Mox_Text* text : kit->getAttchMoxPMI()->GetComText().front()->GetTexts())
        out.push_back(text->GetText());
    return out;
}

struct Messages {
    std::vector<std::wstring> shown;
    ScopedPromptHandler handler{[this](const PromptRequest& r) {
        shown.push_back(r.text);
        return IDOK;
    }};
};

TEST(NoteSuffix, AddingAppendsAndRenumbersAmongTheSameSuffix) {
    g_leaderStart.clear();
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    SoKAF_FdtKit* first = AddBalloon(scene);
    SoKAF_FdtKit* second = AddBalloon(scene);
    ASSERT_TRUE(first && second);
    Messages messages;
    scene.AddParam(L"KoltaCfg_PMI_Suffix", SoKAF_Value(std::wstring(L"A"), ""));
    CBaseCmdObj* cmd = scene.Start(24722);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(scene.Filter(), 512);

    Pick(scene, cmd, first);
    EXPECT_EQ(Texts(first), (std::vector<std::wstring>{L"1-A", L"A"}));
    Pick(scene, cmd, second);
    EXPECT_EQ(Texts(second), (std::vector<std::wstring>{L"2-A", L"A"})) << "numbered among the notes of A";
    ASSERT_FALSE(scene.frame().notifies.empty());
    EXPECT_EQ(scene.frame().notifies.back().code, CMDN_ENTITY_CHANGED);
    EXPECT_EQ(scene.frame().notifies.back().idFrom, second->getAttchMoxPMI()->GetNode()->GetID());

    Pick(scene, cmd, first);
    EXPECT_EQ(Texts(first).back(), L"AA") << "a second suffix is appended";
    EXPECT_TRUE(messages.shown.empty());
}

TEST(NoteSuffix, RefusalsShowTheirOwnMessages) {
    g_leaderStart.clear();
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    SoKAF_FdtKit* balloon = AddBalloon(scene);
    SoKAF_FdtKit* note = AddBalloon(scene, MoxPMINote);
    Messages messages;
    scene.AddParam(L"KoltaCfg_PMI_Suffix", SoKAF_Value(std::wstring(129, L'x'), ""));
    CBaseCmdObj* cmd = scene.Start(24722);
    ASSERT_NE(cmd, nullptr);
    Pick(scene, cmd, note);
    Pick(scene, cmd, balloon);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0], MarkupString(24765)) << "not a serial-number note";
    EXPECT_EQ(messages.shown[1], MarkupString(24809)) << "too long has its own message";
    EXPECT_EQ(Texts(balloon).back(), L"*") << "nothing changed";
}

TEST(NoteSuffix, EditingReplacesAndAnEmptyTextBecomesStar) {
    g_leaderStart.clear();
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    SoKAF_FdtKit* balloon = AddBalloon(scene);
    Messages messages;
    scene.AddParam(L"KoltaCfg_PMI_Suffix", SoKAF_Value(std::wstring(L"A"), ""));
    CBaseCmdObj* add = scene.Start(24722);
    ASSERT_NE(add, nullptr);
    Pick(scene, add, balloon);
    scene.manager().TerminateAllCommand();

    CBaseCmdObj* cmd = scene.Start(24723);
    ASSERT_NE(cmd, nullptr);
    auto answer = [](const QString& text) {
        QTimer::singleShot(0, [text] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            dialog->findChild<QLineEdit*>(QStringLiteral("suffix"))->setText(text);
            dialog->findChild<QPushButton*>(QStringLiteral("ok"))->click();
        });
    };
    answer(QStringLiteral("B"));
    Pick(scene, cmd, balloon);
    EXPECT_EQ(Texts(balloon), (std::vector<std::wstring>{L"1-B", L"B"})) << "replaced, renumbered";
    const std::size_t notified = scene.frame().notifies.size();
    answer(QStringLiteral("B"));
    Pick(scene, cmd, balloon);
    EXPECT_EQ(scene.frame().notifies.size(), notified) << "the same text changes nothing";
    answer(QStringLiteral("  "));
    Pick(scene, cmd, balloon);
    EXPECT_EQ(Texts(balloon), (std::vector<std::wstring>{L"1", L"*"}));
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
