// The shortest text that reads back as a float, made with the digit code of the classic OBJ lines.
//
// The digits come from the Schubfach method (R. Giulietti, "The Schubfach way to render doubles",
// 2020), in its form for floats: the value and the two ends of the interval that reads back as it
// are scaled by a power of ten, each rounded to odd in one 64 x 64-bit product, so that the
// comparisons below are exact. Of the decimals in the interval it takes one with the fewest
// digits, the nearest to the value among those, an even last digit on a tie: the digits that
// std::to_chars gives. Whole values below 2^24 skip it: they are their own shortest digits.

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "export/common/NumberText.h"

namespace pak {

namespace {

constexpr int kSignificandBits = 23;
constexpr uint32_t kHiddenBit = uint32_t{1} << kSignificandBits;
constexpr uint32_t kFractionMask = kHiddenBit - 1;
constexpr int kExponentMask = 0xFF;
// A normal float is c * 2^q with kHiddenBit <= c < 2 * kHiddenBit and q from kMinExponent.
constexpr int kExponentBias = 127 + kSignificandBits;
constexpr int kMinExponent = 1 - kExponentBias;

// floor(e * log10(2)), floor(log10(3/4 * 2^e)) and floor(e * log2(10)), exact for the exponents
// of floats.
constexpr int floorLog10Pow2(int e) {
    return static_cast<int>((int64_t{e} * 661'971'961'083) >> 41);
}
constexpr int floorLog10ThreeQuartersPow2(int e) {
    return static_cast<int>((int64_t{e} * 661'971'961'083 - 274'743'187'321) >> 41);
}
constexpr int floorLog2Pow10(int e) {
    return static_cast<int>((int64_t{e} * 913'124'641'741) >> 38);
}

// floor(10^-k * 2^(62 - floorLog2Pow10(-k))) for k from kMinDecimalExponent: the power of ten
// that scales a float of each exponent, in 63 bits (between 2^62 and 2^63). Made with exact
// rational arithmetic; the tests compare every binade's texts with std::to_chars.
constexpr int kMinDecimalExponent = -45;
constexpr uint64_t kScales[] = {
    0x59aedfc10d7279c5, 0x47bf19673df52e37, 0x72cb5bd86321e38c, 0x5bd5e313828182d6,
    0x4977e8dc68679bdf, 0x758ca7c70d7292fe, 0x5e0a1fd271287598, 0x4b3b4ca85a86c47a,
    0x785ee10d5da46d90, 0x604be73de4838ad9, 0x4d0985cb1d3608ae, 0x7b426fab61f00de3,
    0x629b8c891b267182, 0x4ee2d6d415b85ace, 0x7e37be2022c0914b, 0x64f964e68233a76f,
    0x50c783eb9b5c85f2, 0x409f9cbc7c4a04c2, 0x6765c793fa10079d, 0x52b7d2dcc80cd2e4,
    0x422ca8b0a00a4250, 0x69e10de76676d080, 0x54b40b1f852bda00, 0x43c33c1937564800,
    0x6c6b935b8bbd4000, 0x56bc75e2d6310000, 0x4563918244f40000, 0x6f05b59d3b200000,
    0x58d15e1762800000, 0x470de4df82000000, 0x71afd498d0000000, 0x5af3107a40000000,
    0x48c2739500000000, 0x746a528800000000, 0x5d21dba000000000, 0x4a817c8000000000,
    0x7735940000000000, 0x5f5e100000000000, 0x4c4b400000000000, 0x7a12000000000000,
    0x61a8000000000000, 0x4e20000000000000, 0x7d00000000000000, 0x6400000000000000,
    0x5000000000000000, 0x4000000000000000, 0x6666666666666666, 0x51eb851eb851eb85,
    0x4189374bc6a7ef9d, 0x68db8bac710cb295, 0x53e2d6238da3c211, 0x431bde82d7b634da,
    0x6b5fca6af2bd215e, 0x55e63b88c230e77e, 0x44b82fa09b5a52cb, 0x6df37f675ef6eadf,
    0x57f5ff85e592557f, 0x465e6604b7a84465, 0x709709a125da0709, 0x5a126e1a84ae6c07,
    0x480ebe7b9d58566c, 0x734aca5f6226f0ad, 0x5c3bd5191b525a24, 0x49c97747490eae83,
    0x760f253edb4ab0d2, 0x5e72843249088d75, 0x4b8ed0283a6d3df7, 0x78e480405d7b9658,
    0x60b6cd004ac94513, 0x4d5f0a66a23a9da9, 0x7bcb43d769f762a8, 0x63090312bb2c4eed,
    0x4f3a68dbc8f03f24, 0x7ec3daf941806506, 0x65697bfa9acd1d9f, 0x51212ffbaf0a7e18,
    0x40e7599625a1fe7a,
};

uint64_t multiplyHigh(uint64_t a, uint64_t b) {
#ifdef __SIZEOF_INT128__
    return static_cast<uint64_t>((static_cast<unsigned __int128>(a) * b) >> 64);
#else
    const uint64_t aLow = a & 0xFFFFFFFF, aHigh = a >> 32;
    const uint64_t bLow = b & 0xFFFFFFFF, bHigh = b >> 32;
    const uint64_t lowLow = aLow * bLow;
    const uint64_t highLow = aHigh * bLow + (lowLow >> 32);
    const uint64_t lowHigh = aLow * bHigh + (highLow & 0xFFFFFFFF);
    return aHigh * bHigh + (highLow >> 32) + (lowHigh >> 32);
#endif
}

// The high bits of scale * scaled, shifted right by 95 in all, with the last bit set when any
// bit shifted out was: rounded to odd.
uint32_t scaleRoundedToOdd(uint64_t scale, uint64_t scaled) {
    const uint64_t high = multiplyHigh(scale, scaled);
    return static_cast<uint32_t>((high >> 31) | (((high & 0xFFFFFFFF) + 0xFFFFFFFF) >> 32));
}

struct Decimal {
    uint32_t digits;  // below 10^9, perhaps with trailing zeros
    int exponent;     // the value is digits * 10^exponent
};

// The shortest decimal of the normal float c * 2^q (c with its hidden bit).
Decimal shortestDecimal(uint32_t c, int q) {
    // Four times the value and the interval's ends, which belong to it when c is even.
    const uint32_t outside = c & 1;
    const uint64_t valueTimes4 = uint64_t{c} << 2;
    const uint64_t upperTimes4 = valueTimes4 + 2;
    uint64_t lowerTimes4;
    int k;
    if (c != kHiddenBit || q == kMinExponent) {
        lowerTimes4 = valueTimes4 - 2;
        k = floorLog10Pow2(q);
    } else {
        // The float below a power of two is half as far away.
        lowerTimes4 = valueTimes4 - 1;
        k = floorLog10ThreeQuartersPow2(q);
    }
    const int shift = q + floorLog2Pow10(-k) + 33;
    const uint64_t scale = kScales[k - kMinDecimalExponent] + 1;
    const uint32_t value = scaleRoundedToOdd(scale, valueTimes4 << shift);
    const uint32_t lower = scaleRoundedToOdd(scale, lowerTimes4 << shift) + outside;
    const uint32_t upper = scaleRoundedToOdd(scale, upperTimes4 << shift) - outside;

    // s has one or two digits more than the shortest decimal (it is at least 2^23). Each choice
    // below is a select, not a branch: the digits of a model's floats do not repeat a pattern.
    const uint32_t s = value >> 2;
    const uint32_t t = s + 1;
    const uint32_t below = s / 10 * 10;
    const uint32_t above = below + 10;
    const bool belowIn = lower <= below << 2;
    const bool aboveIn = above << 2 <= upper;
    const bool sIn = lower <= s << 2;
    const bool tIn = t << 2 <= upper;
    // When both s and t lie in the interval: the nearer one, the even one on a tie.
    const int64_t fromMiddle = int64_t{value} - (int64_t{s + t} << 1);
    const uint32_t nearer = s + ((fromMiddle > 0) | ((fromMiddle == 0) & (s & 1)));
    const uint32_t shortest = sIn ? (tIn ? nearer : s) : t;
    // One digit fewer where exactly one of its two candidates lies in the interval.
    const uint32_t shorter = belowIn ? below : above;
    return {belowIn != aboveIn ? shorter : shortest, k};
}

// Up to 9 characters in registers, the first in the lowest byte of a word: written with one
// store of 8 bytes and one of a byte, and moved by shifts. A text put together in memory and
// read back at another offset in one wide load would wait until its stores are done.
struct ShortText {
    uint64_t head;  // characters 0 to 7
    uint64_t ninth;

    // The text from character `n` (1 to 8) on; without a branch, and without a shift by 64.
    ShortText from(int n) const {
        return {((head >> (8 * n - 1)) >> 1) | (ninth << (64 - 8 * n)), 0};
    }
    // Stores the 9 characters at `out`.
    void store(char* out) const {
        std::memcpy(out, &head, sizeof head);
        out[8] = static_cast<char>(ninth);
    }
};

struct SignificantDigits {
    ShortText text;
    int length;
};

// The digits of `digits` (above 0, below 10^9) without leading or trailing zeros; adds the
// trailing zeros left out to `exponent`.
SignificantDigits significantDigits(uint32_t digits, int& exponent) {
    const uint32_t first = digits / numbertext::kEightDigitLimit;
    const uint64_t rest = numbertext::eightDigits(digits - first * numbertext::kEightDigitLimit);
    // Trailing zeros are the high zero bytes of the last eight digits, leading zeros the low.
    const int trailingZeros = std::countl_zero(rest) / 8;
    exponent += trailingZeros;
    if (first > 0) {
        const uint64_t text = rest + numbertext::kAsciiZeros;
        return {{(text << 8) | ('0' + first), text >> 56}, 9 - trailingZeros};
    }
    const int leadingZeros = std::countr_zero(rest) / 8;
    return {{(rest >> (8 * leadingZeros)) + numbertext::kAsciiZeros, 0},
            8 - leadingZeros - trailingZeros};
}

// The digits times 10^exponent, fixed or scientific as std::to_chars chooses: whichever is
// shorter, fixed on a tie. A whole number in fixed form is written as `exactWhole` where that is
// not 0: the float's own value, which is as long and nearer. Stores up to 20 bytes.
char* writeShortestForm(char* out, const SignificantDigits& digits, int exponent,
                        uint64_t exactWhole) {
    constexpr uint64_t kZeros = numbertext::kAsciiZeros;
    const int length = digits.length;
    const int pointExponent = exponent + length - 1;                 // of the first digit
    const int scientificLength = length + (length > 1 ? 1 : 0) + 4;  // "d.ddde+XX"
    if (exponent >= 0) {
        // A whole number: the digits and zeros, "12000".
        if (length + exponent <= scientificLength) {
            if (exactWhole != 0) {
                return writeDecimal(out, static_cast<int64_t>(exactWhole));
            }
            digits.text.store(out);
            std::memcpy(out + length, &kZeros, sizeof kZeros);
            return out + length + exponent;
        }
    } else if (pointExponent >= 0) {
        // The point among the digits: "12.5".
        const int whole = pointExponent + 1;
        digits.text.store(out);
        out[whole] = '.';
        digits.text.from(whole).store(out + whole + 1);
        return out + length + 1;
    } else if (1 - pointExponent <= scientificLength - length) {
        // "0.", zeros, the digits: "0.0125".
        std::memcpy(out, "0.000000", 8);
        digits.text.store(out + 1 - pointExponent);
        return out + length + 1 - pointExponent;
    }
    *out = static_cast<char>(digits.text.head);
    if (length > 1) {
        out[1] = '.';
        digits.text.from(1).store(out + 2);
        out += length + 1;
    } else {
        out += 1;
    }
    const int magnitude = pointExponent < 0 ? -pointExponent : pointExponent;  // at most 38
    out[0] = 'e';
    out[1] = pointExponent < 0 ? '-' : '+';
    out[2] = static_cast<char>('0' + magnitude / 10);
    out[3] = static_cast<char>('0' + magnitude % 10);
    return out + 4;
}

}  // namespace

char* writeShortestFloat(char* out, float value) {
    const auto bits = std::bit_cast<uint32_t>(value);
    const int biasedExponent = static_cast<int>(bits >> kSignificandBits) & kExponentMask;
    const uint32_t fraction = bits & kFractionMask;
    if (biasedExponent == 0 && fraction == 0) {
        *out = '0';  // also a negative zero
        return out + 1;
    }
    if (biasedExponent == 0 || biasedExponent == kExponentMask) {
        // Below the normal floats, infinite or not a number: never in a model, left to the
        // standard conversion.
        return std::to_chars(out, out + kShortestFloatTextMax, value).ptr;
    }
    *out = '-';
    out += bits >> 31;
    const uint32_t c = fraction | kHiddenBit;
    const int q = biasedExponent - kExponentBias;
    Decimal decimal =
        q < 0 && q > -24 && (c >> -q) << -q == c ? Decimal{c >> -q, 0} : shortestDecimal(c, q);
    const SignificantDigits digits = significantDigits(decimal.digits, decimal.exponent);
    // From 2^24 on every float is whole, and its shortest digits are rounded; fixed form, which
    // it takes below 10^14, fits 64 bits.
    const uint64_t exactWhole = q > 0 && q < 40 ? uint64_t{c} << q : 0;
    return writeShortestForm(out, digits, decimal.exponent, exactWhole);
}

}  // namespace pak
