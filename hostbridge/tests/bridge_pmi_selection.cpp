// PMI listings and the selection as text and back.
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include "CGraphOperation.h"
#include "CPMIUserNote.h"
#include "KoltaTestBytes.h"
#include "ModelOperate.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "geometry/SoKAF_WeldKit.h"
#include "support/BridgeModels.h"

using namespace bridgefx;

namespace {

class BridgePmi : public OpenedAssemblyTest {
protected:
    static std::wstring N(std::uint32_t id) { return std::to_wstring(id); }
    std::wstring Selected(MODELTYPE type) {
        std::wstring text = L"stale";
        notes.GetSelectedModels(type, doc(), text);
        return text;
    }
    void SelectPmi(std::uint32_t id) {
        ASSERT_TRUE(CGraphOperation::HeightLightPMI(nullptr, doc(), "", id, 0));
    }

    ModelOperate operate;
    CPMIUserNote notes;
};

}  // namespace

TEST_F(BridgePmi, AllPmiListTextsAndDisplayFlags) {
    const std::wstring all = N(pmi.note) + L":A,B,true;" + N(pmi.hidden) + L":C,false;" + N(pmi.userNote) +
                             L":U,true;" + N(pmi.balloon) + L":7,*,x,true;" + N(pmi.balloon2) + L":8,true;" +
                             N(pmi.torque) + L":5 Nm,true;" + N(pmi.gap) + L":0.2,true";
    EXPECT_EQ(operate.GetAllPMI(doc()), all);
    EXPECT_EQ(operate.GetPMIInfo(L"", doc()), all);
    EXPECT_EQ(operate.GetAllPMI(nullptr), L"");
}

TEST_F(BridgePmi, PmiByKindNeedsOneConnector) {
    // The balloon with two connectors is left out; "*" texts are dropped, the rest run together.
    EXPECT_EQ(operate.GetPMIInfo(L"COMPONENT_SN", doc()), L"Bolt:7x");
    EXPECT_EQ(operate.GetPMIInfo(L"TORQUE", doc()), L"");
    EXPECT_EQ(operate.GetPMIInfo(L"other", doc()), L"");
    struct Case {
        const wchar_t* kind;
        MoxPMITypeEnum type;
        const wchar_t* text;
    } cases[] = {
        {L"TORQUE", MoxPMINote, L"Sub:5 Nm"},
        {L"GAP", MoxPMINote, L"Washer:0.2"},
        {L"TORQUE", MoxPMIComponentBalloon, L"Bolt:7x"},
        {L"", MoxPMINote, L"Bolt:7x;Sub:5 Nm;Washer:0.2"},
        {L"SIZE", MoxPMINote, L""},
    };
    for (const Case& c : cases) EXPECT_EQ(operate.GetPMIByType(c.kind, doc(), c.type), c.text) << c.kind;
    EXPECT_EQ(operate.GetPMIByType(L"", nullptr, MoxPMINote), L"");
    EXPECT_EQ(operate.GetModelChildren(L"PATH|0", doc()), L"");
    EXPECT_EQ(operate.GetAllModelInfor(0, L"", 0, doc()), L"");
}

TEST_F(BridgePmi, SelectedPmiAndUserNotesAsText) {
    EXPECT_EQ(Selected(MODELTYPE_PMI), L"");
    SelectPmi(pmi.note);
    SelectPmi(pmi.userNote);
    // The user note gives an empty entry among the PMI, and the note one among the user notes.
    EXPECT_EQ(Selected(MODELTYPE_PMI), N(pmi.note) + L":A,B;");
    EXPECT_EQ(Selected(MODELTYPE_USERNOTE), N(pmi.userNote) + L":U");
}

TEST_F(BridgePmi, SelectionTextSelectsTheSamePmiAgain) {
    SelectPmi(pmi.note);
    SelectPmi(pmi.hidden);
    SelectPmi(pmi.balloon);
    const std::wstring text = Selected(MODELTYPE_PMI);
    EXPECT_EQ(text, N(pmi.note) + L":A,B;" + N(pmi.hidden) + L":C;" + N(pmi.balloon) + L":7,*,x");
    doc()->deselectAll(1);
    notes.SelectModels(text, MODELTYPE_PMI, doc(), nullptr);
    EXPECT_EQ(Selected(MODELTYPE_PMI), text);
    // Entries without a leading number are passed over; other kinds only clear the selection.
    notes.SelectModels(L"x;" + N(pmi.gap) + L":0.2", MODELTYPE_PMI, doc(), nullptr);
    EXPECT_EQ(Selected(MODELTYPE_PMI), N(pmi.gap) + L":0.2");
    for (MODELTYPE type : {MODELTYPE_USERNOTE, MODELTYPE_INSTANCE}) {
        notes.SelectModels(N(pmi.note), type, doc(), nullptr);
        EXPECT_EQ(doc()->getNumSelected(), 0);
        SelectPmi(pmi.note);
    }
}

TEST_F(BridgePmi, SelectedInstancesAsPathAndName) {
    doc()->select(scene->Kit(Hex(ids.sub) + "|" + Hex(ids.nested)));
    doc()->select(scene->Kit(Hex(ids.washer)));
    EXPECT_EQ(Selected(MODELTYPE_INSTANCE), L"PATH|0|" + WideHex(ids.sub) + L"|" + WideHex(ids.nested) +
                                                L",Bolt;PATH|0|" + WideHex(ids.washer) + L",Washer");
}

TEST_F(BridgePmi, SelectedWeldsAsIds) {
    auto* group = new SoSeparator;
    doc()->addTmpChild(group);
    for (unsigned id : {5u, 7u}) {
        auto* weld = new SoKAF_WeldKit(doc()->getKAFState());
        weld->setID(id);
        group->addChild(weld);
        doc()->select(weld);
    }
    ASSERT_EQ(doc()->getNumSelected(), 2);
    EXPECT_EQ(Selected(MODELTYPE_WELD), L"5;7");
    // A PMI path holds no weld: an empty entry.
    SelectPmi(pmi.note);
    EXPECT_EQ(Selected(MODELTYPE_WELD), L"5;7;");
    doc()->deselectAll(1);
    doc()->removeTempChild(group);
}

TEST(BridgeLongPaths, DeepInstancesGiveTheWholePath) {
    koltatest::TempFolder folder;
    const int depth = 140;
    ASSERT_TRUE(WriteChain(folder.WFile("chain.kaf"), depth));
    Scene scene(folder.WFile("chain.kaf"));
    ASSERT_TRUE(scene.ok());
    std::string hex = "1";
    std::wstring expected = L"PATH|0|1";
    for (int level = 1; level < depth; ++level) {
        hex += "|1";
        expected += L"|1";
    }
    SoKAF_ComponentKit* deepest = scene.Kit(hex);
    ASSERT_NE(deepest, nullptr);
    scene.doc()->select(deepest);
    std::wstring text;
    CPMIUserNote().GetSelectedModels(MODELTYPE_INSTANCE, scene.doc(), text);
    EXPECT_GT(expected.size(), 259u);
    EXPECT_EQ(text, expected + L",L" + std::to_wstring(depth - 1));
}
