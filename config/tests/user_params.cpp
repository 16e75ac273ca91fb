// Find, set and get rules of the named user parameters of both schemas.
#include <gtest/gtest.h>

#include "KoltaUserParams.h"

namespace cfg = QUORIXSOFT::KOLTA::CONFIG;
namespace task = QUORIXSOFT::KA::TASK;

TEST(UserParams, NewIntEntryAndAReadOfAnotherType) {
    cfg::KoltaConfig c;
    cfg::UserConfig* e = c.setUserConfigParam("CollisionDelay", std::int32_t(20));
    ASSERT_EQ(c.userconfig_size(), 1);
    EXPECT_EQ(e, c.mutable_userconfig(0));
    EXPECT_EQ(e->configname(), "CollisionDelay");
    EXPECT_EQ(e->valuetype(), cfg::UserConfig::emInt32);
    EXPECT_EQ(e->int32value(), 20);

    bool flag = true;
    EXPECT_FALSE(c.getUserConfigParamValue("CollisionDelay", flag));
    EXPECT_TRUE(flag);
    std::int32_t delay = 10;
    EXPECT_TRUE(c.getUserConfigParamValue("CollisionDelay", delay));
    EXPECT_EQ(delay, 20);
}

TEST(UserParams, SecondTypeIsAddedBesideTheFirst) {
    cfg::KoltaConfig c;
    c.setUserConfigParam("SuffixValue", std::string("-A"));
    c.setUserConfigParam("SuffixValue", true);
    ASSERT_EQ(c.userconfig_size(), 1);
    EXPECT_EQ(c.userconfig(0).valuetype(), cfg::UserConfig::emString);
    EXPECT_EQ(c.userconfig(0).strvalue(), "-A");
    EXPECT_TRUE(c.userconfig(0).boolvalue());

    // A text literal goes to the string value, not the bool one.
    c.setUserConfigParam("SuffixValue", "-B");
    EXPECT_EQ(c.userconfig(0).strvalue(), "-B");

    task::ConvertConfig t;
    task::setUserParam(t, "General_ConvertBorderline", std::int32_t(1));
    task::setUserParam(t, "General_ConvertBorderline", false);
    ASSERT_EQ(t.userconfig_size(), 1);
    std::int32_t i = 0;
    bool b = true;
    EXPECT_EQ(task::getUserParamValue(t, "General_ConvertBorderline", i), 1);
    EXPECT_EQ(task::getUserParamValue(t, "General_ConvertBorderline", b), 1);
    EXPECT_EQ(i, 1);
    EXPECT_FALSE(b);
    double d = 2.5;
    EXPECT_EQ(task::getUserParamValue(t, "General_ConvertBorderline", d), 0);
    EXPECT_EQ(d, 2.5);
}

TEST(UserParams, OnlyTheFirstOfTwoEqualNamesIsSeen) {
    cfg::KoltaConfig c;
    for (int v : {1, 2}) {
        cfg::UserConfig* e = c.add_userconfig();
        e->set_configname("LogLevel");
        e->set_int32value(v);
    }
    std::int32_t level = 0;
    EXPECT_TRUE(c.getUserConfigParamValue("LogLevel", level));
    EXPECT_EQ(level, 1);
    c.setUserConfigParam("LogLevel", std::int32_t(7));
    EXPECT_EQ(c.userconfig(0).int32value(), 7);
    EXPECT_EQ(c.userconfig(1).int32value(), 2);
}

TEST(UserParams, NamesAreComparedExactly) {
    cfg::KoltaConfig c;
    c.add_userconfig()->set_int32value(5);  // no configName at all
    cfg::UserConfig* empty = c.add_userconfig();
    empty->set_configname("");
    c.setUserConfigParam("strLanguage", std::int32_t(1));

    struct Case {
        const char* name;
        const cfg::UserConfig* expected;
    } cases[] = {
        {"", &c.userconfig(1)},   {"strLanguage", &c.userconfig(2)},
        {"strlanguage", nullptr}, {"strLanguage ", nullptr},
        {"strLang", nullptr},
    };
    for (const Case& k : cases) EXPECT_EQ(c.getUserParam(k.name), k.expected) << '"' << k.name << '"';
}

TEST(UserParams, EveryTypedValueHasItsOwnPresence) {
    task::ConvertConfig t;
    task::setUserParam(t, "Other_PMI_MaxLeaderLength", 12.5);
    task::setUserParam(t, "Big", std::int64_t(1) << 40);
    task::setUserParam(t, "Text", "x");

    std::int64_t big = 0;
    std::int32_t small = -3;
    double leader = 10;
    std::string text = "keep";
    EXPECT_EQ(task::getUserParamValue(t, "Big", big), 1);
    EXPECT_EQ(big, std::int64_t(1) << 40);
    EXPECT_EQ(task::getUserParamValue(t, "Big", small), 0);
    EXPECT_EQ(small, -3);
    EXPECT_EQ(task::getUserParamValue(t, "Other_PMI_MaxLeaderLength", leader), 1);
    EXPECT_EQ(leader, 12.5);
    EXPECT_EQ(task::getUserParamValue(t, "Missing", text), 0);
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(task::getUserParamValue(t, "Text", text), 1);
    EXPECT_EQ(text, "x");
    EXPECT_EQ(t.userconfig(1).valuetype(), task::UserConfig::emInt64);
    EXPECT_EQ(t.userconfig(0).valuetype(), task::UserConfig::emDouble);
}
