#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "CDimSymUitity.h"
#include "PmiCodePage.h"

namespace {

// Reaches the protected building blocks.
struct Formatter : CDimSymUitity {
    using CDimSymUitity::SeStrCre;
    using CDimSymUitity::SeStrdec;
    using CDimSymUitity::SeStrfrc;
    using CDimSymUitity::SeStritoa;
};

const std::string kMark = "\xA9\x62";

std::string Length(double value) {
    int length = -1;
    char* text = nullptr;
    EXPECT_EQ(CDimSymUitity::ValToStr(value, &length, &text), 0) << value;
    if (!text) return "<none>";
    std::string s(text);
    EXPECT_EQ(length, static_cast<int>(s.size()));
    delete[] text;
    return s;
}

std::string Angle(double value) {
    int length = -1;
    char* text = nullptr;
    EXPECT_EQ(CDimSymUitity::AngValToStr(value, &length, &text), 0) << value;
    std::string s(text);
    EXPECT_EQ(length, static_cast<int>(s.size()));
    delete[] text;
    return s;
}

std::string Create(double value, std::initializer_list<int> format, int expect = 0) {
    std::vector<int> f(format);
    char* text = nullptr;
    EXPECT_EQ(Formatter::SeStrCre(value, f.data(), &text), expect);
    if (!text) return "<none>";
    std::string s(text);
    delete[] text;
    return s;
}

}  // namespace

TEST(DimValueText, LengthRoundsAtTwoDecimals) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0.00"},       {0.004, "0.00"},
        {0.005, "0.01"},   {9.995, "10.00"},
        {1.1, "1.1"},      {12, "12.00"},
        {12.5, "12.5"},    {12.05, "12.05"},
        {12.348, "12.35"}, {0.996, "1.00"},
        {30, "30.00"},     {10.25, "10.25"},
        {100.1, "100.1"},  {2147483000.5, "2147483000.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(Length(c.value), c.text) << c.value;
}

TEST(DimValueText, LengthRefusesWhatItCannotShow) {
    int length = 77;
    char* text = nullptr;
    for (double bad : {-0.1, -1e-9, double(NAN), double(INFINITY), 3e9}) {
        EXPECT_EQ(CDimSymUitity::ValToStr(bad, &length, &text), -1) << bad;
        EXPECT_EQ(length, 77);
        EXPECT_EQ(text, nullptr);
    }
}

// Every value whose whole part, once rounded, is an int has a text; the next one has none.
TEST(DimValueText, TextsUpToTheLargestInt) {
    struct Case {
        double value;
        const char* length;   // ValToStr; null when refused
        const char* angle;    // AngValToStr without its mark; null when refused
        const char* created;  // SeStrCre, metric, two decimals; null when refused
    };
    // clang-format off
    const Case cases[] = {
        {2147483646.0,   "2147483646.00", "2147483646", "2147483646.00"},
        {2147483647.0,   "2147483647.00", "2147483647", "2147483647.00"},
        {2147483647.99,  "2147483647.99", "2147483647.99", "2147483647.99"},
        {2147483647.996, nullptr,         nullptr,         nullptr},  // rounds to 2^31
        {2147483647.9999, nullptr,        nullptr,         nullptr},
        {2147483648.0,   nullptr,         nullptr,         nullptr},
        {-2147483647.0,  nullptr,         "2147483647",    "2147483647.00"},
        {-2147483648.0,  nullptr,         "2147483648",    nullptr},
        {-2147483649.0,  nullptr,         nullptr,         nullptr},
    };
    // clang-format on
    for (const Case& c : cases) {
        int length = 0;
        char* text = nullptr;
        EXPECT_EQ(CDimSymUitity::ValToStr(c.value, &length, &text), c.length ? 0 : -1) << c.value;
        EXPECT_EQ(text ? std::string(text) : "<none>", c.length ? c.length : "<none>") << c.value;
        delete[] text;
        text = nullptr;
        EXPECT_EQ(CDimSymUitity::AngValToStr(c.value, &length, &text), c.angle ? 0 : -1) << c.value;
        EXPECT_EQ(text ? std::string(text) : "<none>", c.angle ? c.angle + kMark : "<none>") << c.value;
        delete[] text;
        EXPECT_EQ(Create(c.value, {1, 1, 1, 1, 2, 4}, c.created ? 0 : -1), c.created ? c.created : "<none>")
            << c.value;
    }
    // An arc as long as the largest int, and a longer one.
    const double centre[3] = {0, 0, 0}, normal[3] = {0, 0, 1};
    for (const double radius : {2147483000.0, 2200000000.0}) {
        const double radian[2][3] = {{radius, 0, 0}, {radius * std::cos(1.0), radius * std::sin(1.0), 0}};
        double arc = 0;
        char* text = nullptr;
        EXPECT_EQ(CDimSymUitity::ArcValToStr(centre, radius, radian, normal, &arc, &text),
                  radius < 2147483648.0 ? 0 : -920)
            << radius;
        if (text) {
            EXPECT_EQ(std::string(text).substr(0, 7), "2147483") << radius;
        }
        delete[] text;
    }
}

TEST(DimValueText, AngleTextsEndInTheAngleMark) {
    EXPECT_EQ(Angle(90), "90" + kMark);
    EXPECT_EQ(Angle(30), "30" + kMark);
    EXPECT_EQ(Angle(30.5), "30.5" + kMark);
    EXPECT_EQ(Angle(45.25), "45.25" + kMark);
    EXPECT_EQ(Angle(359.999), "360" + kMark);
    EXPECT_EQ(Angle(0), "0" + kMark);
    EXPECT_EQ(Angle(-90), "90" + kMark);  // the sign is lost
    int length = 0;
    char* text = nullptr;
    EXPECT_EQ(CDimSymUitity::AngValToStr(NAN, &length, &text), -1);
    EXPECT_EQ(text, nullptr);
}

TEST(DimValueText, AngleMarkIsTheDegreeRingOfCodePage936) {
    // Whatever the process locale, the mark becomes U+309C.
    EXPECT_EQ(PmiAnsiToWide(("30.5" + kMark).c_str()), L"30.5\u309C");
    EXPECT_EQ(PmiAnsiToWide("12.35"), L"12.35");
    EXPECT_EQ(PmiAnsiToWide(nullptr), L"");
}

TEST(DimValueText, BuildingBlocks) {
    char text[100];
    Formatter::SeStritoa(-1234, text);
    EXPECT_STREQ(text, "1234");
    Formatter::SeStritoa(0, text);
    EXPECT_STREQ(text, "0");

    struct Dec {
        double fraction;
        int precision;
        const char* appended;
    };
    const Dec decimals[] = {{0.5, 2, ".50"},  {0.5, -2, ".5"},   {0, 2, ".00"},  {0, -2, ""},
                            {0.05, 2, ".05"}, {0.05, -3, ".05"}, {0.123, 0, ""}, {0.05, 3, ".050"}};
    for (const Dec& d : decimals) {
        std::strcpy(text, "7");
        Formatter::SeStrdec(d.fraction, d.precision, text);
        EXPECT_EQ(std::string(text), std::string("7") + d.appended) << d.fraction << " " << d.precision;
    }

    struct Frac {
        double fraction;
        int denominator, flag;
        const char* appended;
    };
    const Frac fractions[] = {{0.3, 4, 0, " 1/4"}, {0.1, 4, 0, ""},     {0.3, 4, 1, "1/4"},
                              {0.2, 4, 0, " 1/4"}, {0.7, 2, 0, " 1/2"}, {0.9, 4, 0, " 4/4"},
                              {0.3, 0, 0, ""}};
    for (const Frac& f : fractions) {
        std::strcpy(text, "3");
        Formatter::SeStrfrc(f.fraction, f.denominator, f.flag, text);
        EXPECT_EQ(std::string(text), std::string("3") + f.appended) << f.fraction;
    }
}

TEST(DimValueText, GeneralFormatter) {
    EXPECT_EQ(Create(31.4159, {1, 1, 1, 1, -2, 4}), "31.42");
    EXPECT_EQ(Create(20, {1, 1, 1, 1, -2, 4}), "20");
    EXPECT_EQ(Create(12.5, {1, 1, 1, 1, 3, 4}), "12.500");
    EXPECT_EQ(Create(12.6, {1, 1, 1, 1, 0, 4}), "13");
    EXPECT_EQ(Create(1500, {1, 2, 1, 1, 2, 4}), "1.50");   // millimetres shown as metres
    EXPECT_EQ(Create(-2.25, {1, 1, 1, 1, 2, 4}), "2.25");  // no sign is written
    // Imperial: inches, feet, feet and inches.
    EXPECT_EQ(Create(2.5, {2, 1, 1, 2, 0, 4}), "2 2/4");  // steps of the denominator, not reduced
    EXPECT_EQ(Create(0.25, {2, 1, 1, 2, 0, 4}), "1/4");
    EXPECT_EQ(Create(2.99, {2, 1, 1, 2, 0, 4}), "3");
    EXPECT_EQ(Create(2.01, {2, 1, 1, 2, 0, 4}), "2");
    EXPECT_EQ(Create(30, {2, 1, 2, 1, 1, 4}), "2.5");
    EXPECT_EQ(Create(30, {2, 1, 3, 1, 0, 4}), "2' 6\"");
    EXPECT_EQ(Create(30.5, {2, 1, 3, 1, 1, 4}), "2' 6.5\"");
    EXPECT_EQ(Create(30.5, {2, 1, 3, 2, 0, 2}), "2' 6 1/2\"");
    EXPECT_EQ(Create(35.9, {2, 1, 3, 2, 0, 4}), "3' 0\"");  // a carried inch makes a foot

    EXPECT_EQ(Create(1, {1, 1, 1, 1, 10, 4}, -973), "<none>");
    EXPECT_EQ(Create(1, {1, 1, 1, 1, -10, 4}, -973), "<none>");
    EXPECT_EQ(Create(NAN, {1, 1, 1, 1, 2, 4}, -1), "<none>");
}

TEST(DimValueText, ArcLength) {
    const double centre[3] = {0, 0, 0}, normal[3] = {0, 0, 1};
    const double quarter[2][3] = {{20, 0, 0}, {0, 20, 0}};
    double length = 0;
    char* text = nullptr;
    ASSERT_EQ(CDimSymUitity::ArcValToStr(centre, 20, quarter, normal, &length, &text), 0);
    EXPECT_NEAR(length, 10 * M_PI, 1e-9);
    EXPECT_STREQ(text, "31.42");
    delete[] text;

    // The other way round about the same normal: three quarters.
    const double reverse[2][3] = {{0, 20, 0}, {20, 0, 0}};
    ASSERT_EQ(CDimSymUitity::ArcValToStr(centre, 20, reverse, normal, &length, &text), 0);
    EXPECT_NEAR(length, 30 * M_PI, 1e-9);
    EXPECT_STREQ(text, "94.25");
    delete[] text;

    const double radian[2][3] = {{20, 0, 0}, {20 * std::cos(1.0), 20 * std::sin(1.0), 0}};
    ASSERT_EQ(CDimSymUitity::ArcValToStr(centre, 20, radian, normal, &length, &text), 0);
    EXPECT_STREQ(text, "20");
    delete[] text;

    // A closed circle (its start point is its end point) measures its whole length.
    const double closed[2][3] = {{20, 0, 0}, {20, 0, 0}};
    ASSERT_EQ(CDimSymUitity::ArcValToStr(centre, 20, closed, normal, &length, &text), 0);
    EXPECT_NEAR(length, 40 * M_PI, 1e-9);
    EXPECT_STREQ(text, "125.66");
    delete[] text;

    text = nullptr;
    const double nullNormal[3] = {0, 0, 0};
    const double same[2][3] = {{0, 0, 0}, {20, 0, 0}};
    EXPECT_EQ(CDimSymUitity::ArcValToStr(centre, 20, same, normal, &length, &text), -920);
    EXPECT_EQ(CDimSymUitity::ArcValToStr(centre, 0, quarter, normal, &length, &text), -920);
    EXPECT_EQ(CDimSymUitity::ArcValToStr(centre, NAN, quarter, nullNormal, &length, &text), -920);
    EXPECT_EQ(text, nullptr);
}
