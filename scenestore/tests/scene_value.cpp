// Named values: kinds, copies, reference counts and the text form.

#include <Inventor/SbColor4f.h>
#include <Inventor/SbMatrix.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include "SceneTestEnv.h"
#include "core/SoKAF_Value.h"

namespace {

class ValueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SoDB::init(); }
};

// Every getValue overload; true where it answered 0.
struct Reads {
    int i = 11;
    float f = 2.5f;
    long long ll = 12;
    std::string s = "keep";
    double d = 4.5;
    SbVec3f v{9, 9, 9};
    SoNode* node = reinterpret_cast<SoNode*>(0x1);
    void* ptr = reinterpret_cast<void*>(0x2);
    unsigned int u = 13;
    std::wstring ws = L"keep";
    SbColor4f c{0.5f, 0.5f, 0.5f, 0.5f};
    bool b = true;
    SbMatrix m = SbMatrix::identity();
    int ok[15] = {};

    void ReadAll(const SoKAF_Value& value) {
        SoPath* path = new SoPath;
        path->ref();
        SoPathList list;
        ok[0] = value.getValue(i) == 0;
        ok[1] = value.getValue(f) == 0;
        ok[2] = value.getValue(ll) == 0;
        ok[3] = value.getValue(s) == 0;
        ok[4] = value.getValue(d) == 0;
        ok[5] = value.getValue(v) == 0;
        ok[6] = value.getValue(&node) == 0;
        ok[7] = value.getValue(&ptr) == 0;
        ok[8] = value.getValue(u) == 0;
        ok[9] = value.getValue(ws) == 0;
        ok[10] = value.getValue(c) == 0;
        ok[11] = value.getValue(b) == 0;
        ok[12] = value.getValue(m) == 0;
        ok[13] = value.getValue(*path) == 0;
        ok[14] = value.getValue(list) == 0;
        path->unref();
    }
    int Count() const {
        int n = 0;
        for (int k : ok) n += k;
        return n;
    }
};

TEST_F(ValueTest, EachKindHasItsTagUnitAndOnlyItsOwnReader) {
    SoSeparator* root = new SoSeparator;
    root->ref();
    SoPath* pathp = new SoPath(root);
    pathp->ref();
    SoPath& path = *pathp;
    SoPathList list;
    list.append(pathp);
    int dummy = 0;
    struct Case {
        SoKAF_Value value;
        KAF_value_type tag;
        KAF_value_unit unit;
        int reader;  // index in Reads::ok that must answer 0, -1 for none
    };
    const Case cases[] = {
        {SoKAF_Value(), KAF_VALUE_EMPTY, KAF_UNIT_NONE, -1},
        {SoKAF_Value(7, "i", KAF_UNIT_MILLIMETRE), KAF_VALUE_INT, KAF_UNIT_MILLIMETRE, 0},
        {SoKAF_Value(1.5f, "f", KAF_UNIT_KILOGRAM), KAF_VALUE_FLOAT, KAF_UNIT_KILOGRAM, 1},
        {SoKAF_Value(1LL << 40, "ll"), KAF_VALUE_INT64, KAF_UNIT_NONE, 2},
        {SoKAF_Value(std::string("text"), "s", KAF_UNIT_MILLIMETRE), KAF_VALUE_STRING, KAF_UNIT_MILLIMETRE,
         3},
        {SoKAF_Value("literal", "s"), KAF_VALUE_STRING, KAF_UNIT_NONE, 3},
        {SoKAF_Value(2.25, "d"), KAF_VALUE_DOUBLE, KAF_UNIT_NONE, 4},
        {SoKAF_Value(SbVec3f(1, 2, 3), "v"), KAF_VALUE_VEC3F, KAF_UNIT_NONE, 5},
        {SoKAF_Value(static_cast<SoNode*>(root), "n"), KAF_VALUE_NODE, KAF_UNIT_NONE, 6},
        {SoKAF_Value(static_cast<void*>(&dummy), "p"), KAF_VALUE_POINTER, KAF_UNIT_NONE, 7},
        {SoKAF_Value(7u, "u"), KAF_VALUE_UINT, KAF_UNIT_NONE, 8},
        {SoKAF_Value(std::wstring(L"wide"), "w"), KAF_VALUE_WSTRING, KAF_UNIT_NONE, 9},
        {SoKAF_Value(SbColor4f(1, 0, 0, 0.5f), "c"), KAF_VALUE_COLOR, KAF_UNIT_NONE, 10},
        {SoKAF_Value(true, "b"), KAF_VALUE_BOOL, KAF_UNIT_NONE, 11},
        {SoKAF_Value(SbMatrix::identity(), "m"), KAF_VALUE_MATRIX, KAF_UNIT_NONE, 12},
        {SoKAF_Value(path, "path"), KAF_VALUE_PATH, KAF_UNIT_NONE, 13},
        {SoKAF_Value(list, "list"), KAF_VALUE_PATHLIST, KAF_UNIT_NONE, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(c.value.getValType(), c.tag);
        EXPECT_EQ(c.value.getValUnit(), c.unit);
        Reads r;
        r.ReadAll(c.value);
        EXPECT_EQ(r.Count(), c.reader < 0 ? 0 : 1);
        if (c.reader >= 0) {
            EXPECT_TRUE(r.ok[c.reader]);
        }
    }
    pathp->unref();
    root->unref();
}

TEST_F(ValueTest, MismatchedReadLeavesTheVariable) {
    const SoKAF_Value seven(7, "n");
    float f = 2.5f;
    unsigned int u = 13;
    EXPECT_EQ(seven.getValue(f), -1);
    EXPECT_EQ(seven.getValue(u), -1);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(u, 13u);
    int i = 0;
    EXPECT_EQ(seven.getValue(i), 0);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(seven.getValueName(), "n");

    const SoKAF_Value empty;
    EXPECT_EQ(empty.getValueName(), "");
    EXPECT_EQ(empty.valueToString(), L"");
}

TEST_F(ValueTest, EmptyWideStringReadsAsAbsent) {
    const SoKAF_Value value(std::wstring(), "w");
    std::wstring out = L"keep";
    EXPECT_EQ(value.getValue(out), -1);
    EXPECT_EQ(out, L"keep");
    EXPECT_EQ(value.valueToString(), L"");
}

TEST_F(ValueTest, TextForm) {
    struct Case {
        SoKAF_Value value;
        std::wstring text;
    };
    const Case cases[] = {
        {SoKAF_Value(1.5f, "f"), L"1.500000"},
        {SoKAF_Value(-3, "i"), L"-3"},
        {SoKAF_Value(1LL << 40, "ll"), L"1099511627776"},
        {SoKAF_Value(-0.125, "d"), L"-0.125000"},
        {SoKAF_Value(std::wstring(L"\u4e2d\u6587"), "w"), L"\u4e2d\u6587"},
        {SoKAF_Value(std::string("narrow"), "s"), L""},
        {SoKAF_Value(5u, "u"), L""},
        {SoKAF_Value(true, "b"), L""},
        {SoKAF_Value(SbVec3f(1, 2, 3), "v"), L""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.valueToString(), c.text) << c.value.getValType();
}

TEST_F(ValueTest, NodeValuesHoldOneReferenceEach) {
    SoCube* cube = new SoCube;
    cube->ref();
    {
        SoKAF_Value first(static_cast<SoNode*>(cube), "node");
        EXPECT_EQ(cube->getRefCount(), 2);
        {
            SoKAF_Value copy(first);
            EXPECT_EQ(cube->getRefCount(), 3);
            SoKAF_Value assigned;
            assigned = copy;
            EXPECT_EQ(cube->getRefCount(), 4);
            assigned = assigned;  // self-assignment keeps the reference
            EXPECT_EQ(cube->getRefCount(), 4);
        }
        EXPECT_EQ(cube->getRefCount(), 2);
        SoNode* out = nullptr;
        EXPECT_EQ(first.getValue(&out), 0);
        EXPECT_EQ(out, cube);
        EXPECT_EQ(cube->getRefCount(), 2);  // reading adds no reference
    }
    EXPECT_EQ(cube->getRefCount(), 1);
    cube->unref();

    const SoKAF_Value null(static_cast<SoNode*>(nullptr), "null");
    SoNode* out = reinterpret_cast<SoNode*>(0x1);
    EXPECT_EQ(null.getValue(&out), 0);
    EXPECT_EQ(out, nullptr);
    const SoKAF_Value nullCopy(null);
    EXPECT_EQ(nullCopy.getValType(), KAF_VALUE_NODE);
}

TEST_F(ValueTest, PathValueKeepsItsOwnPath) {
    SoSeparator* root = new SoSeparator;
    root->ref();
    SoCube* cube = new SoCube;
    root->addChild(cube);
    SoPath* callers = new SoPath(root);
    callers->ref();
    callers->append(0);
    SoKAF_Value value(*callers, "path");
    SoKAF_Value copy(value);
    callers->truncate(0);
    callers->unref();

    for (const SoKAF_Value* v : {&value, &copy}) {
        SoPath* out = new SoPath;
        out->ref();
        EXPECT_EQ(v->getValue(*out), 0);
        EXPECT_EQ(out->getLength(), 2);
        if (out->getLength() == 2) {
            EXPECT_EQ(out->getTail(), cube);
        }
        out->unref();
    }
    root->unref();
}

TEST_F(ValueTest, AssigningOverAMatrixFreesItAndTakesTheSource) {
    SoKAF_Value target(SbMatrix::identity(), "matrix");
    const SoKAF_Value source(std::string("abc"), "name", KAF_UNIT_MILLIMETRE);
    target = source;
    std::string s;
    EXPECT_EQ(target.getValType(), KAF_VALUE_STRING);
    EXPECT_EQ(target.getValue(s), 0);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(target.getValueName(), "name");
    EXPECT_EQ(target.getValUnit(), KAF_UNIT_MILLIMETRE);
    SbMatrix m;
    EXPECT_EQ(target.getValue(m), -1);

    // Copies are independent: destroying the source keeps the copy's string.
    SoKAF_Value* temp = new SoKAF_Value(std::wstring(L"wide"), "w");
    SoKAF_Value copy(*temp);
    delete temp;
    std::wstring w;
    EXPECT_EQ(copy.getValue(w), 0);
    EXPECT_EQ(w, L"wide");
}

}  // namespace
