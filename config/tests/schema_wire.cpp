// Wire bytes of the two schemas against hand-made vectors, defaults of empty messages
// and what survives a read and write.
#include <gtest/gtest.h>

#include "ConfigTestSupport.h"
#include "KoltaUserParams.h"

namespace cfg = QUORIXSOFT::KOLTA::CONFIG;
namespace task = QUORIXSOFT::KA::TASK;

namespace {

template <class Message>
std::string Serialize(const Message& m) {
    std::string out;
    EXPECT_TRUE(m.SerializeToString(&out));
    return out;
}

}  // namespace

TEST(SchemaWire, EmptyViewerConfigReadsDefaults) {
    cfg::KoltaConfig c;
    ASSERT_TRUE(c.ParseFromString(std::string()));
    EXPECT_TRUE(c.bhighlightvisible());
    EXPECT_EQ(c.rgb_highlight().ir(), 255);
    EXPECT_EQ(c.rgb_highlight().ig(), 0);
    EXPECT_EQ(c.rgb_highlight().ib(), 0);
    EXPECT_EQ(c.rgb_highlight().ia(), -1);
    EXPECT_EQ(c.rgb_backgroudcolor().ir(), 255);
    EXPECT_EQ(c.rgb_backgroudcolor().ig(), 255);
    EXPECT_EQ(c.rgb_backgroudcolor().ib(), 255);
    EXPECT_EQ(c.rgb_backgroudcolor().ia(), -1);
    EXPECT_EQ(c.pmi().rgb_pmidispcolor().ir(), 0);
    EXPECT_EQ(c.pmi().rgb_pmidispcolor().ia(), -1);
    EXPECT_EQ(c.ikeyframetotallength(), 2000);
    EXPECT_FLOAT_EQ(c.fplayspeed(), 1.0f);
    EXPECT_FLOAT_EQ(c.fscreenarea(), 450000.0f);
    EXPECT_EQ(c.irendermode(), 1);
    EXPECT_EQ(c.iantialiasing(), 0);
    EXPECT_TRUE(c.bexisthpmode());
    EXPECT_FALSE(c.bcollision());
    EXPECT_EQ(c.userconfig_size(), 0);
    EXPECT_FALSE(c.has_pmi());
    EXPECT_EQ(Serialize(c), "");
}

TEST(SchemaWire, EmptyTaskReadsDefaults) {
    task::ConvertConfig t;
    ASSERT_TRUE(t.ParseFromString(std::string()));
    EXPECT_EQ(t.ilogtype_default(), 1);
    EXPECT_EQ(t.iloglevel_default(), 0);
    for (bool b : {t.bconvert_node(), t.bconvert_onlyvisiblenode(), t.bconvert_pmi(),
                   t.bconvert_modeldisplay(), t.bforcetess(), t.bdistributekaf(), t.btimeoutfrocefilllod2()})
        EXPECT_TRUE(b);
    EXPECT_FALSE(t.bconvert_onlyvisibleinstance());
    EXPECT_EQ(t.imaxlodlevel(), 3);
    EXPECT_EQ(t.ilodlevel_default(), -1);
    EXPECT_EQ(t.icriticaltricount(), 206800);
    EXPECT_EQ(t.simplifytype(), task::ConvertConfig::emDatakit);
    EXPECT_EQ(t.lodtolsetting_size(), 0);
    const task::ToleranceParam& tol = t.lodtolsetting_size() ? t.lodtolsetting(0).generaltolcfg().tol_entity()
                                                             : task::ToleranceParam::default_instance();
    EXPECT_DOUBLE_EQ(tol.dlinertol(), 0.5);
    EXPECT_DOUBLE_EQ(tol.dangletol(), 30.0);
    EXPECT_EQ(tol.ioptimizemesh(), 1);
    EXPECT_EQ(task::KAFRGB::default_instance().ir(), -1);
    EXPECT_EQ(task::ToleranceConfig::default_instance().configtoltype(), task::ToleranceConfig::emGeneral);
}

TEST(SchemaWire, OnlyPresentFieldsAreWritten) {
    cfg::KoltaConfig collision;
    collision.set_bcollision(true);

    cfg::KoltaConfig update;
    update.setUserConfigParam("strUpdate", std::int32_t(1));

    cfg::KoltaConfig suffix;
    suffix.setUserConfigParam("a", "");

    task::ConvertConfig simplify;
    simplify.set_simplifytype(task::ConvertConfig::emOther);

    cfg::KoltaConfig antialias;  // field 40 does not exist: 41 follows 39
    antialias.set_iantialiasing(2);

    struct Case {
        const char* name;
        std::string actual;
        std::string expected;
    } cases[] = {
        {"bCollision", Serialize(collision), Bytes({0xE8, 0x01, 0x01})},
        {"strUpdate", Serialize(update),
         Bytes({0x9A, 0x02, 0x0F, 0x0A, 0x09, 's', 't', 'r', 'U', 'p', 'd', 'a', 't', 'e', 0x10, 0x01, 0x20,
                0x01})},
        {"string entry writes valueType 0", Serialize(suffix),
         Bytes({0x9A, 0x02, 0x07, 0x0A, 0x01, 'a', 0x10, 0x00, 0x1A, 0x00})},
        {"SimplifyType", Serialize(simplify), Bytes({0xE0, 0x02, 0x01})},
        {"iAntialiasing", Serialize(antialias), Bytes({0xC8, 0x02, 0x02})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(SchemaWire, UnknownFieldsAndEnumValuesSurviveARoundTrip) {
    struct Case {
        const char* name;
        std::string bytes;
        bool task;
    } cases[] = {
        // Field 40 (varint) and 100 (bytes) are not declared.
        {"viewer unknown fields", Bytes({0xE8, 0x01, 0x01, 0xC0, 0x02, 0x05, 0xA2, 0x06, 0x02, 'h', 'i'}),
         false},
        // A user parameter whose valueType is 9.
        {"viewer valueType 9", Bytes({0x9A, 0x02, 0x05, 0x0A, 0x01, 'a', 0x10, 0x09}), false},
        // SimplifyType 7, then the undeclared fields 46 and 63.
        {"task unknown fields and SimplifyType 7",
         Bytes({0xE0, 0x02, 0x07, 0xF0, 0x02, 0x01, 0xF8, 0x03, 0x2A}), true},
        // A level whose general set has ConfigTolType 5.
        {"task ConfigTolType 5", Bytes({0xEA, 0x02, 0x04, 0x0A, 0x02, 0x08, 0x05}), true},
        // A task user parameter with valueType 5.
        {"task valueType 5", Bytes({0xB2, 0x04, 0x05, 0x0A, 0x01, 'b', 0x10, 0x05}), true},
    };
    for (const Case& c : cases) {
        std::string written;
        if (c.task) {
            task::ConvertConfig t;
            ASSERT_TRUE(t.ParseFromString(c.bytes)) << c.name;
            written = Serialize(t);
        } else {
            cfg::KoltaConfig v;
            ASSERT_TRUE(v.ParseFromString(c.bytes)) << c.name;
            written = Serialize(v);
        }
        EXPECT_EQ(written, c.bytes) << c.name;
    }

    // The out-of-range value is not taken as a declared one.
    cfg::KoltaConfig v;
    ASSERT_TRUE(v.ParseFromString(cases[1].bytes));
    ASSERT_EQ(v.userconfig_size(), 1);
    EXPECT_FALSE(v.userconfig(0).has_valuetype());
    EXPECT_EQ(v.userconfig(0).valuetype(), cfg::UserConfig::emString);
    task::ConvertConfig t;
    ASSERT_TRUE(t.ParseFromString(cases[2].bytes));
    EXPECT_FALSE(t.has_simplifytype());
}

TEST(SchemaWire, TruncatedMessagesDoNotParse) {
    const std::string full = Bytes(
        {0x9A, 0x02, 0x0F, 0x0A, 0x09, 's', 't', 'r', 'U', 'p', 'd', 'a', 't', 'e', 0x10, 0x01, 0x20, 0x01});
    for (std::size_t n : {1, 2, 5, 17}) {
        cfg::KoltaConfig c;
        EXPECT_FALSE(c.ParseFromString(full.substr(0, n))) << n;
    }
}

TEST(SchemaWire, DescriptorsKeepTheirPackagesAndNames) {
    EXPECT_EQ(cfg::KoltaConfig::descriptor()->full_name(), "QUORIXSOFT.KOLTA.CONFIG.KoltaConfig");
    EXPECT_EQ(cfg::KoltaConfig::descriptor()->file()->name(), "KoltaConfig.proto");
    EXPECT_EQ(task::ConvertConfig::descriptor()->file()->name(), "KAFconvert.proto");
    EXPECT_EQ(cfg::KoltaConfig::descriptor()->field_count(), 40);
    EXPECT_EQ(task::ConvertConfig::descriptor()->field_count(), 26);
    EXPECT_EQ(cfg::UserConfig::EnumVaueType_Name(cfg::UserConfig::emDouble), "emDouble");
    task::ConvertConfig::EnumSimplifyType type;
    EXPECT_TRUE(task::ConvertConfig::EnumSimplifyType_Parse("emOther", &type));
    EXPECT_EQ(type, task::ConvertConfig::emOther);
}
