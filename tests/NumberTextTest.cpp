#include "export/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(NumberText, TextureCoordinatesAreFixedPointRoundedToSixDecimalsHalfToEven) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0"},
        {0.5f, "0.5"},
        {1.0f, "1"},
        {static_cast<float>(72.0 / 104.0), "0.692308"},
        {static_cast<float>(88.0 / 104.0), "0.846154"},
        // exact halves at the seventh decimal go to the even digit
        {static_cast<float>(5.0 / 128.0), "0.039062"},
        {static_cast<float>(3.0 / 128.0), "0.023438"},
        {static_cast<float>(1.0 / 3.0), "0.333333"},
        // small values never take an exponent form
        {0.00001f, "0.00001"},
        {0.0000004f, "0"},
        {-0.0000004f, "0"},
        {-0.25f, "-0.25"},
        {12.5f, "12.5"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(textureCoordinateText(value), text) << value;
    }
}

TEST(NumberText, FractionsAreWholeWithoutPointOrFifteenSignificantDigits) {
    const std::pair<double, const char*> cases[] = {
        {1.0, "1"},
        {22.0 / 44 + 1, "1.5"},
        {23.0 / 44 + 1, "1.52272727272727"},
        {2.0 / 3, "0.666666666666667"},
        {-22.0 / 44, "-0.5"},
        {-7.0, "-7"},
        {48806447.0, "48806447"},
        {1.0e6 + 0.25, "1000000.25"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(fractionText(value), text) << value;
    }
}

TEST(NumberText, ShortFormPutsABlankBeforeNonNegativeIntegers) {
    EXPECT_EQ(shortText(int64_t{0}), " 0");
    EXPECT_EQ(shortText(int64_t{100000}), " 100000");
    EXPECT_EQ(shortText(int64_t{-3}), "-3");
    EXPECT_EQ(shortText(int64_t{std::numeric_limits<int32_t>::min()}), "-2147483648");
}

TEST(NumberText, ShortFormOfFloatsHasSevenSignificantDigitsAndNoLeadingZero) {
    const std::pair<float, const char*> cases[] = {
        {0.5f, " .5"},
        {-0.25f, "-.25"},
        {0.0f, " 0"},
        {-0.0f, " 0"},
        {1.0f, " 1"},
        {3.14159274f, " 3.141593"},
        {0.1f, " .1"},
        {1234567.0f, " 1234567"},
        {-1234567.0f, "-1234567"},
        {0.0001f, " .0001"},
        // more than seven digits before the point, or below 0.0001: the exponent form
        {16777216.0f, " 1.677722E+07"},
        {-12345678.0f, "-1.234568E+07"},
        {1.0e8f, " 1E+08"},
        {1.0e-5f, " 1E-05"},
        {std::numeric_limits<float>::max(), " 3.402823E+38"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(shortText(value), text) << value;
    }
}

TEST(NumberText, DecimalTextIsPlain) {
    EXPECT_EQ(decimalText(0), "0");
    EXPECT_EQ(decimalText(-42), "-42");
    EXPECT_EQ(decimalText(4294967296), "4294967296");
}

}  // namespace
