#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>

#include "CMessageTarget.h"
#include "CRuntimeClass.h"

namespace {

class TestShape : public CObject {
    KOLTA_DECLARE_DYNAMIC(TestShape)
};
KOLTA_IMPLEMENT_DYNAMIC(TestShape, CObject)

class TestMeasureCmd : public TestShape {
    KOLTA_DECLARE_DYNCREATE(TestMeasureCmd)
protected:
    TestMeasureCmd() = default;
};
KOLTA_IMPLEMENT_DYNCREATE(TestMeasureCmd, TestShape)

TEST(RuntimeClass, CreatesObjectsByExactClassName) {
    struct Case {
        const char* name;
        bool found;
        bool creates;
    } cases[] = {
        {"TestMeasureCmd", true, true},   {"TestShape", true, false},  // a record without a factory
        {"testmeasurecmd", false, false}, {"TestMeasureCmd ", false, false}, {"", false, false},
        {"NoSuchCmd", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CRuntimeClass::FromName(c.name) != nullptr, c.found) << c.name;
        std::unique_ptr<CObject> object(CRuntimeClass::CreateObject(c.name));
        EXPECT_EQ(object != nullptr, c.creates) << c.name;
        if (!object) continue;
        EXPECT_EQ(object->GetRuntimeClass(), KOLTA_RUNTIME_CLASS(TestMeasureCmd));
        EXPECT_STREQ(object->GetRuntimeClass()->ClassName(), "TestMeasureCmd");
        EXPECT_TRUE(object->IsKindOf(KOLTA_RUNTIME_CLASS(TestShape)));
        EXPECT_TRUE(object->IsKindOf(KOLTA_RUNTIME_CLASS(CObject)));
        EXPECT_FALSE(object->IsKindOf(KOLTA_RUNTIME_CLASS(CMessageTarget)));
    }
}

TEST(RuntimeClass, TheFirstRecordOfANameStaysAndARecordLeavesWithItsObject) {
    {
        CRuntimeClass impostor("TestMeasureCmd", nullptr, nullptr);
        EXPECT_FALSE(impostor.IsRegistered());
        EXPECT_EQ(CRuntimeClass::FromName("TestMeasureCmd"), KOLTA_RUNTIME_CLASS(TestMeasureCmd));
        CRuntimeClass scoped("TestScopedRecord", KOLTA_RUNTIME_CLASS(CObject), nullptr);
        EXPECT_TRUE(scoped.IsRegistered());
        EXPECT_EQ(CRuntimeClass::FromName("TestScopedRecord"), &scoped);
    }
    EXPECT_EQ(CRuntimeClass::FromName("TestScopedRecord"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("TestMeasureCmd"), KOLTA_RUNTIME_CLASS(TestMeasureCmd))
        << "the refused duplicate's end leaves the first record in place";
}

TEST(RuntimeClass, ALoadedModuleRegistersItsClasses) {
    EXPECT_EQ(CRuntimeClass::FromName("TestPluginCommand"), nullptr);
    void* module = dlopen(KOLTA_TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);  // never closed, as plug-ins are
    ASSERT_NE(module, nullptr) << dlerror();
    const CRuntimeClass* record = CRuntimeClass::FromName("TestPluginCommand");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->IsDerivedFrom(KOLTA_RUNTIME_CLASS(CMessageTarget)));
    std::unique_ptr<CObject> object(record->CreateObject());
    auto* target = dynamic_cast<CMessageTarget*>(object.get());
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->CreateTarget(nullptr, 24705));
    EXPECT_EQ(target->SendMessage(WM_USER + 1), 24705);
}

}  // namespace
