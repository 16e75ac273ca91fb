// Name and property paths translated to placement paths and back.
#include <gtest/gtest.h>

#include "CModelNameTranslatePlc.h"
#include "CModelPropertyTranslatePlc.h"
#include "KoltaTestBytes.h"
#include "Mox_DocumentManager.h"
#include "Mox_Instance.h"
#include "Mox_ProtoType.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/BridgeModels.h"

using namespace bridgefx;

namespace {

class BridgeTranslate : public OpenedAssemblyTest {
protected:
    std::wstring P(std::initializer_list<std::uint32_t> levels) const {
        std::wstring path = L"PATH|0";
        for (std::uint32_t id : levels) path += L'|' + WideHex(id);
        return path;
    }
    // A further child of the top with an instance name of its own.
    std::wstring PlaceNamed(const std::wstring& name) {
        Mox_DocumentManager* manager = doc()->getMoxDocManager();
        Mox_ProtoType* bolt =
            manager->GetInstanceByPath(L"PATH|0|" + std::to_wstring(ids.boltUpper))->GetProtoType();
        std::wstring path;
        if (manager->AddAssemble(L"PATH|0", bolt, path) != MOX_SUCCESS) return std::wstring();
        Mox_Instance* instance = manager->GetInstanceByPath(path);
        instance->SetInsName(name);
        return P({instance->GetPlcID()});
    }

    CModelNameTranslatePlc names;
    CModelPropertyTranslatePlc properties;
};

}  // namespace

TEST_F(BridgeTranslate, NamePathsFindInstancesWithoutRegardToCase) {
    struct Case {
        std::wstring names;
        std::wstring plc;
    } cases[] = {
        {L"Asm(1)|bolt(2)", P({ids.boltLower})},
        {L"Asm(1)|BOLT(1)", P({ids.boltUpper})},
        {L"x(1)|Sub(1)|Bolt(1)", P({ids.sub, ids.nested})},
        // An instance without a name of its own goes by its prototype's.
        {L"Asm(1)|washer(1)", P({ids.washer})},
        {L"Asm", L"PATH|0"},
        {L"x(1)", L"PATH|0"},
        {L"", L"PATH|0"},
        // Names of nothing are not found.
        {L"Asm(1)|Bolt", L""},
        {L"Asm(1)|Bolt(3)", L""},
        {L"Asm(1)|Bolt(0)", L""},
        {L"Asm(1)|Bolt(x)", L""},
        {L"Asm(1)|Nut(1)|Bolt(1)", L""},
        {L"Asm(1)|Bolt(1)|Sub(1)", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(names.GetInstanceIDByName(c.names, doc()), c.plc) << c.names;
    EXPECT_EQ(names.GetInstanceIDByName(L"Asm(1)|Sub(1)", nullptr), L"PATH|0");
}

TEST_F(BridgeTranslate, PlacementPathsGiveNamePathsThatTranslateBack) {
    struct Case {
        std::wstring plc;
        std::wstring names;
    } cases[] = {
        {P({ids.boltUpper}), L"Asm(1)|Bolt(1)"},
        // One comparison both ways: "bolt" is the second of the two.
        {P({ids.boltLower}), L"Asm(1)|bolt(2)"},
        {P({ids.sub, ids.nested}), L"Asm(1)|Sub(1)|Bolt(1)"},
        {WideHex(ids.sub) + L"|" + WideHex(ids.nested), L"Asm(1)|Sub(1)|Bolt(1)"},
        {P({ids.washer}), L"Asm(1)|Washer(1)"},
        {L"PATH|0", L"Asm(1)"},
        {P({0xffff}), L""},
        {P({ids.sub, ids.boltUpper}), L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names.GetNameByID(c.plc, doc()), c.names) << c.plc;
        if (!c.names.empty() && c.plc.rfind(L"PATH", 0) == 0) {
            EXPECT_EQ(names.GetInstanceIDByName(c.names, doc()), c.plc) << c.names;
        }
    }
    EXPECT_EQ(names.GetNameByID(L"PATH|0", nullptr), L"");
}

TEST_F(BridgeTranslate, NamesWithParenthesesRoundTrip) {
    const std::wstring pin = PlaceNamed(L"Pin (M8)");
    ASSERT_FALSE(pin.empty());
    EXPECT_EQ(names.GetNameByID(pin, doc()), L"Asm(1)|Pin (M8)(1)");
    EXPECT_EQ(names.GetInstanceIDByName(L"Asm(1)|Pin (M8)(1)", doc()), pin);
    EXPECT_EQ(names.GetInstanceIDByName(L"Asm(1)|pin (m8)(1)", doc()), pin);
}

TEST_F(BridgeTranslate, SegmentStepsExtendOnlyOnAMatch) {
    Mox_ProtoType* top = doc()->getDefaultMoxProto();
    std::wstring path = L"PATH|0";
    bool found = false;
    EXPECT_EQ(names.GetPlcIDByName(L"Nut(1)", top, path, &found), nullptr);
    EXPECT_FALSE(found);
    EXPECT_EQ(path, L"PATH|0");
    Mox_ProtoType* sub = names.GetPlcIDByName(L"sub(1)", top, path, &found);
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(found);
    EXPECT_EQ(path, P({ids.sub}));
    std::wstring text = L"Asm(1)";
    EXPECT_EQ(names.GetNameByPlcID(WideHex(ids.nested), sub, text), top->GetChildIns(1)->GetProtoType());
    EXPECT_EQ(text, L"Asm(1)|Bolt(1)");
    EXPECT_EQ(names.GetNameByPlcID(L"ffff", sub, text, &found), nullptr);
    EXPECT_FALSE(found);
    EXPECT_EQ(text, L"Asm(1)|Bolt(1)");
}

TEST_F(BridgeTranslate, PropertyPathsPassOverChildrenWithoutTheProperty) {
    Mox_ProtoType* top = doc()->getDefaultMoxProto();
    EXPECT_EQ(properties.GetMetaDataValue(top, L"PartNo"), L"A-0");
    EXPECT_EQ(properties.GetMetaDataValue(top, L"partno"), L"");
    EXPECT_EQ(properties.GetMetaDataValue(nullptr, L"PartNo"), L"");
    struct Case {
        std::wstring values;
        std::wstring plc;
    } cases[] = {
        // "Washer" comes first and has no part number.
        {L"A-0(1)|B-1(1)", P({ids.boltUpper})},
        {L"A-0(1)|b-1(2)", P({ids.boltLower})},
        {L"A-0(1)|S-1(1)|B-1(1)", P({ids.sub, ids.nested})},
        {L"A-0(1)", L"PATH|0"},
        {L"A-0(1)|B-1(3)", L""},
        {L"A-0(1)|(1)", L""},
        {L"A-0(1)|X-9(1)|B-1(1)", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(properties.GetInstanceIDByPropertiesName(c.values, L"PartNo", doc()), c.plc) << c.values;
    bool found = true;
    std::wstring path = L"PATH|0";
    EXPECT_EQ(properties.GetPlcIDByName(L"Q(1)", L"PartNo", top, path, found), nullptr);
    EXPECT_FALSE(found);
    EXPECT_EQ(path, L"PATH|0");
}

TEST_F(BridgeTranslate, PlacementPathsGivePropertyPaths) {
    struct Case {
        std::wstring plc;
        std::wstring values;
    } cases[] = {
        {P({ids.boltUpper}), L"A-0(1)|B-1(1)"},
        {P({ids.boltLower}), L"A-0(1)|B-1(2)"},
        {P({ids.sub, ids.nested}), L"A-0(1)|S-1(1)|B-1(1)"},
        {L"PATH|0", L"A-0(1)"},
        // Without a value a child cannot be named in this form.
        {P({ids.washer}), L""},
        {P({0x1234}), L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(properties.GetPropertyNameByID(c.plc, L"PartNo", doc()), c.values) << c.plc;
        if (c.values.empty()) continue;
        EXPECT_EQ(properties.GetInstanceIDByPropertiesName(c.values, L"PartNo", doc()), c.plc) << c.values;
    }
    EXPECT_EQ(properties.GetPropertyNameByID(P({ids.boltUpper}), L"Mass", doc()), L"");
}
