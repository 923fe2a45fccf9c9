/*
 * Pins the comparison arithmetic and the texts made from it to exact results. CategoryPercent,
 * CostRatio and ComparableSalary are first tested alone, at ties, at the ends of 32 and 64 bits
 * and on zero, infinity and NaN. CompareCities is then held to combining the ratio and the
 * category percentages in a fixed order, which decides the error reported and what the caller's
 * ratio is left holding. Most tests walk a table of cases and name the failing row in a trace or a
 * message.
 */
#include "comparison/comparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/fixture.h"

namespace brevanta {
namespace {

using test::ErrorOf;

// The two messages separate the ways a calculation fails. A finite non-zero number over zero gives
// the first. Zero over zero, infinity over infinity, a signaling NaN and a salary that does not
// fit its result give the second.
constexpr const char* kDivisionByZero = "Floating point division by zero";
constexpr const char* kInvalid = "Invalid floating point operation";
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Categories left out of a shorter list are 0, so {-100} sets the first category and leaves the
// rest at 0.
CityPrices City(double coef, std::array<std::int32_t, CategoryCount> index = {}) { return CityPrices{coef, index}; }

TEST(CategoryPercent, RoundsHalfToEvenWithoutWrapping) {
    struct Case {
        std::int32_t home, target;
        // The expected value is 64 bits wide although both inputs are 32, because a home index
        // next to -100 multiplies the target by about 100.
        std::int64_t expected;
    };
    // Expected values follow n / m - 100 with n = (target + 100) * 100 and m = home + 100. For
    // home 100 and target 95 that is 19500 / 200 - 100 = -2.5, which goes to the even -2 and not
    // to -3.
    const Case cases[] = {
        {3, 8, 5},   // 10800 / 103 - 100 = 4.854...
        {8, 3, -5},  // 10300 / 108 - 100 = -4.629...
        {0, 0, 0},
        {-50, -50, 0},
        {5, -100, -100},  // n = 0 over a non-zero m
        // m = 200: n / m - 100 = (t - 100) / 2, a tie for every odd t.
        {100, 5, -48},  // -47.5
        {100, 95, -2},  // -2.5
        {100, 97, -2},  // -1.5
        {100, 99, 0},   // -0.5
        {100, 101, 0},  // 0.5
        {100, 103, 2},  // 1.5
        {100, 105, 2},  // 2.5
        {100, 107, 4},  // 3.5
        // n = (t + 100) * 100 leaves 32 bits; against home 0 the percentage is t.
        {0, 30000000, 30000000},
        {0, 21474737, 21474737},
        {kMax32, kMax32, 0},
        // n = 214748374700 over m = -2147483548: -100.0000047 - 100.
        {kMin32, kMax32, -200},
        // m = h + 100 leaves 32 bits: 2147483600 / 2147483747 - 100 = -99.00000007.
        {kMax32, 21474736, -99},
        // The percentage itself leaves 32 bits (m = 1 or -1).
        {-99, -21474936, -2147483700},
        {-99, kMax32, 214748374600},
        {-99, kMin32, -214748354900},
        {-101, kMax32, -214748374800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "h=" << c.home << " t=" << c.target);
        EXPECT_EQ(CategoryPercent(c.home, c.target), c.expected);
    }
}

// A home index of -100 makes m zero, and n then picks the message: target 5 gives 10500 / 0, a
// division by zero, while target -100 gives 0 / 0, an invalid operation.
TEST(CategoryPercent, ZeroDenominatorFails) {
    struct Case {
        std::int32_t home, target;
        const char* message;
    };
    const Case cases[] = {
        {-100, 5, kDivisionByZero},
        {-100, kMin32, kDivisionByZero},
        {-100, -100, kInvalid},
        {-100, 1073741724, kDivisionByZero},  // n = 2^30 * 100, not 0: it does not wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "h=" << c.home << " t=" << c.target);
        EXPECT_EQ(ErrorOf([&] { CategoryPercent(c.home, c.target); }), c.message);
    }
}

TEST(CostRatio, DividesTargetByHome) {
    struct Case {
        double home, target, expected;
    };
    const Case cases[] = {
        {1.2, 1.2, 1.0},         {1.0, 1.06862, 1.06862}, {2.0, -1.5, -0.75},
        {-0.8, 0.4, -0.5},       {kInf, 1.0, 0.0},        {0.0, kInf, kInf},  // inf / 0 is no division by zero
        {1e-300, 1e300, kInf},                                                // beyond double range
        {-1e-300, 1e300, -kInf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " / " << c.home);
        // The comparison is exact, with no tolerance. It works for infinities too, since equal
        // infinities compare equal; a result past the double range must come back as infinity and
        // not as an error.
        EXPECT_EQ(CostRatio(City(c.home), City(c.target)), c.expected);
    }
    // NaN equals nothing, itself included, so these cases cannot sit in the table above. A quiet
    // NaN passes through as the result, even over a zero home.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(CostRatio(City(1.0), City(nan))));
    EXPECT_TRUE(std::isnan(CostRatio(City(0.0), City(nan))));
}

TEST(CostRatio, InvalidDivisionsFail) {
    struct Case {
        double home, target;
        const char* message;
    };
    // The sign of a zero home makes no difference to the message. A signaling NaN fails here,
    // whereas the quiet one in the test before does not.
    const Case cases[] = {
        {0.0, 1.1, kDivisionByZero},
        {0.0, -1.1, kDivisionByZero},
        {-0.0, 1.1, kDivisionByZero},
        {0.0, 0.0, kInvalid},  // neither city found
        {-0.0, 0.0, kInvalid},
        {kInf, -kInf, kInvalid},
        {1.0, std::numeric_limits<double>::signaling_NaN(), kInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " / " << c.home);
        EXPECT_EQ(ErrorOf([&] { CostRatio(City(c.home), City(c.target)); }), c.message);
    }
}

TEST(ComparableSalary, RoundsExtendedProductHalfToEven) {
    struct Case {
        std::int32_t salary;
        double ratio;
        std::int64_t expected;
    };
    // The halves show the tie rule: 5 * 0.5 = 2.5 gives 2, but 7 * 0.5 = 3.5 gives 4. The last two
    // rows reach the ends of the 64-bit result, and -2^31 * 2^32 = -2^63 still fits exactly.
    const Case cases[] = {
        {100000, 1.06862, 106862},  // the double 1.06862 lies just below
        {123456, 1.0, 123456},
        {0, 2.5, 0},
        {5, 0.5, 2},
        {3, 0.5, 2},
        {7, 0.5, 4},
        {-5, 0.5, -2},
        {-1, 0.5, 0},
        // The double nearest 5/6 lies just above it: 3 times it is 2.5 plus a
        // little in extended precision, but rounds to the tie 2.5 in double.
        {3, 5.0 / 6.0, 3},
        {-3, 5.0 / 6.0, -3},
        {kMax32, 4294967296.0, 9223372032559808512},  // (2^31 - 1) * 2^32
        {kMin32, 4294967296.0, std::numeric_limits<std::int64_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.salary << " * " << c.ratio);
        EXPECT_EQ(ComparableSalary(c.salary, c.ratio), c.expected);
    }
}

TEST(ComparableSalary, OutOfRangeFails) {
    struct Case {
        std::int32_t salary;
        double ratio;
    };
    // The 64-bit result stops at 2^63 - 1, so 2^63 is the first whole number too large. A salary
    // of 0 does not rescue an infinite ratio, because 0 times infinity is NaN.
    const Case cases[] = {
        {kMin32, -4294967296.0},  // exactly 2^63
        {kMax32, 1e10},          {kMin32, 1e10}, {1, kInf}, {0, kInf}, {1, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.salary << " * " << c.ratio);
        EXPECT_EQ(ErrorOf([&] { ComparableSalary(c.salary, c.ratio); }), kInvalid);
    }
}

TEST(CompareCities, RatioThenCategoriesInOrder) {
    const CityPrices same = City(0.93, {-4, 12, 0, 3, -7});
    // CompareCities also hands the ratio back through this argument, apart from the returned
    // result, so both are checked.
    double ratio = 0;
    const ComparisonResult self = CompareCities(same, same, ratio);
    EXPECT_EQ(self.Ratio, 1.0);
    EXPECT_EQ(ratio, 1.0);
    EXPECT_EQ(self.Percent, (std::array<std::int64_t, CategoryCount>{}));

    // Each category has its own answer, so swapped or shifted categories would show: 3 to 8 gives
    // 5, 8 to 3 gives -5, and 100 to 5, 105 and 95 give -48, 2 and -2.
    const ComparisonResult r =
        CompareCities(City(1.0, {3, 8, 100, 100, 100}), City(1.06862, {8, 3, 5, 105, 95}), ratio);
    EXPECT_EQ(r.Ratio, 1.06862);
    EXPECT_EQ(r.Percent, (std::array<std::int64_t, CategoryCount>{5, -5, -48, 2, -2}));
}

TEST(CompareCities, FirstErrorWinsAndTheRatioIsKept) {
    struct Case {
        CityPrices home, target;
        const char* message;
        double ratioKept;  // what the ratio holds after the failure
    };
    // Rows are built so that the message tells which calculation failed first. In the second, the
    // first category is 105 * 100 over 0 and the second is 0 over 0, so reporting the later one
    // would give the other message. The last row fails only in the fifth category.
    const Case cases[] = {
        {City(0.0, {-100}), City(1.0, {-100}), kDivisionByZero, -1.0},  // ratio before categories
        {City(1.0, {-100, -100}), City(2.0, {5, -100}), kDivisionByZero, 2.0},
        {City(1.0, {-100, -100}), City(0.5, {-100, 5}), kInvalid, 0.5},
        {City(1.0, {0, 0, 0, 0, -100}), City(1.0, {0, 0, 0, 0, 1}), kDivisionByZero, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // No row has a ratio of -1, so finding it afterwards proves that the failed division left
        // the argument alone. Once the ratio is worked out it is stored, and a later category
        // failure does not undo it.
        double ratio = -1.0;
        EXPECT_EQ(ErrorOf([&] { CompareCities(c.home, c.target, ratio); }), c.message);
        EXPECT_EQ(ratio, c.ratioKept);
    }
}

TEST(ResultTexts, Percent) {
    struct Case {
        std::int64_t percent;
        const char* text;
    };
    // The sign becomes the word and the digits carry none. The smallest 64-bit value has no
    // positive counterpart in 64 bits, so its digits cannot come from plain negation.
    const Case cases[] = {
        {5, "5% more"},
        {-5, "5% less"},
        {0, "0%"},
        {1, "1% more"},
        {-48, "48% less"},
        {kMax32, "2147483647% more"},
        {kMin32, "2147483648% less"},
        {214748374600, "214748374600% more"},
        {-214748374800, "214748374800% less"},
        {std::numeric_limits<std::int64_t>::min(), "9223372036854775808% less"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PercentText(c.percent), c.text) << c.percent;
}

TEST(ResultTexts, SalaryUnderBothSeparators) {
    struct Case {
        std::int64_t salary;
        const char* point;
        const char* comma;
    };
    // Up to 15 digits are written in full; from 10^15 on, the text has an exponent and at most 15
    // significant digits, without trailing zeros. Rounding can carry through: 999999999999999950
    // drops 950 from fifteen nines and becomes 1E18.
    const Case cases[] = {
        {106862, "106862 $", "106862 $"},
        {0, "0 $", "0 $"},
        {-106862, "-106862 $", "-106862 $"},
        {999999999999999, "999999999999999 $", "999999999999999 $"},
        {-999999999999999, "-999999999999999 $", "-999999999999999 $"},
        {1000000000000000, "1E15 $", "1E15 $"},
        {-1000000000000000, "-1E15 $", "-1E15 $"},
        {1500000000000000, "1.5E15 $", "1,5E15 $"},
        {1234567890123456, "1.23456789012346E15 $", "1,23456789012346E15 $"},
        {1234567890123454, "1.23456789012345E15 $", "1,23456789012345E15 $"},
        // A dropped digit of exactly 5 rounds away from zero on both sides.
        {1000000000000005, "1.00000000000001E15 $", "1,00000000000001E15 $"},
        {-1000000000000005, "-1.00000000000001E15 $", "-1,00000000000001E15 $"},
        {999999999999999499, "9.99999999999999E17 $", "9,99999999999999E17 $"},
        {999999999999999950, "1E18 $", "1E18 $"},
        {std::numeric_limits<std::int64_t>::max(), "9.22337203685478E18 $", "9,22337203685478E18 $"},
        {std::numeric_limits<std::int64_t>::min(), "-9.22337203685478E18 $", "-9,22337203685478E18 $"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.salary);
        EXPECT_EQ(SalaryText(c.salary, DecimalSeparator(".")), c.point);
        EXPECT_EQ(SalaryText(c.salary, DecimalSeparator(",")), c.comma);
    }
    // The separator may take more than one byte in UTF-8. The escape takes exactly four hex
    // digits, so the 5 after it is a digit of the number.
    EXPECT_EQ(SalaryText(1500000000000000, DecimalSeparator("\u066B")), "1\u066B5E15 $");
}

TEST(ResultTexts, FixedTexts) {
    EXPECT_EQ(ZeroSalaryText(), "0 $");
    EXPECT_EQ(ComparableCaption("Coeur d'Alene", "Idaho"), "Comparable salary in Coeur d'Alene, Idaho:");
    // An empty state keeps its comma and space, so the caption ends in ", :".
    EXPECT_EQ(ComparableCaption("Z\u00fcrich", ""), "Comparable salary in Z\u00fcrich, :");
}

}  // namespace
}  // namespace brevanta
