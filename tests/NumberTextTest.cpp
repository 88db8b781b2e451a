#include "export/common/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace pak {

namespace {

std::string textureCoordinateText(float value) {
    char text[kTextureCoordinateTextMax];
    return std::string(text, writeTextureCoordinate(text, value));
}

std::string fractionText(double value) {
    char text[kFractionTextMax];
    return std::string(text, writeFraction(text, value));
}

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
        // beyond the integer path: the standard conversion
        {1.0e10f, "10000000000"},
        {-3.0e10f, "-30000001024"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(textureCoordinateText(value), text) << value;
    }
}

std::string shortestFloat(float value) {
    char buffer[kShortestFloatTextMax];
    return std::string(buffer, writeShortestFloat(buffer, value));
}

// The standard OBJ's coordinates: the fewest digits that read back as the same float, the
// nearest such decimal, in the standard conversion's form.
TEST(NumberText, ShortestFloatsReadBackAsTheSameFloatInTheStandardConversionsText) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {7.0f, "7"},
        {-10000.0f, "-10000"},
        {100000.0f, "1e+05"},
        {-120000.0f, "-120000"},
        {12000000.0f, "1.2e+07"},
        {16777215.0f, "16777215"},
        // whole floats beyond 2^24 in fixed form are their exact value, not the digits rounded
        {0x1.00004cp+33f, "8589973504"},
        {0x1p+72f, "4.7223665e+21"},
        {0.5f, "0.5"},
        {0.1f, "0.1"},
        {-0.0123f, "-0.0123"},
        {100.5f, "100.5"},
        {123456.7f, "123456.7"},
        {1.0f / 3, "0.33333334"},
        {2.0f / 3, "0.6666667"},
        {0x1.000002p+0f, "1.0000001"},
        {0x1.99999cp-4f, "0.10000001"},
        // the float below a power of two is nearer than the one above
        {0x1.fffffep-1f, "0.99999994"},
        {0x1.000002p-1f, "0.50000006"},
        {0x1p-10f, "0.0009765625"},  // as long as 9.765625e-04: fixed on a tie
        {0.001f, "0.001"},
        {0.0001f, "1e-04"},
        {1.5e-5f, "1.5e-05"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(shortestFloat(value), text) << value;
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
    // on both sides of the 32-bit range
    EXPECT_EQ(decimalText(std::numeric_limits<int32_t>::min()), "-2147483648");
    EXPECT_EQ(decimalText(int64_t{std::numeric_limits<int32_t>::min()} - 1), "-2147483649");
    EXPECT_EQ(decimalText(std::numeric_limits<int32_t>::max()), "2147483647");
    EXPECT_EQ(decimalText(int64_t{std::numeric_limits<int32_t>::max()} + 1), "2147483648");
    EXPECT_EQ(decimalText(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}

}  // namespace

}  // namespace pak
