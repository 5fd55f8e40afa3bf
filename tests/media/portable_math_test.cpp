/*
 * Compares portable float sine, cosine and arctangent, and double atan2, arccosine and whole
 * powers, with the C library. The float results are measured in float steps and the double ones by
 * near or exact equality, with signed zeros, infinities and NaN checked on their own. The last
 * test starts a separate probe program through the shell, once plainly and once with tuned library
 * paths, and compares its printed digest with the one computed in this process.
 */
#include "media/portable_math.h"
#include "tests/media/math_digest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// The float ulp distance between a and b.
long ulps(float a, float b) {
    int32_t ia, ib;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    // Negative floats have bit patterns that grow as the value falls, so they are mirrored to make
    // the integers run in value order across zero. -0.0f (0x80000000) becomes 0, level with +0.0f,
    // and 0x80000001 becomes -1.
    if (ia < 0) ia = int32_t(0x80000000u - uint32_t(ia));
    if (ib < 0) ib = int32_t(0x80000000u - uint32_t(ib));
    return std::labs(long(ia) - long(ib));
}

TEST(PortableMath, SinCosAtanAreWithinOneUlpOfTheExactValue) {
    long worst[3] = {0, 0, 0};
    for (float x : digestArguments()) {
        // The double functions, rounded to float, stand in for the exact value.
        worst[0] = std::max(worst[0], ulps(portableSin(x), float(std::sin(double(x)))));
        worst[1] = std::max(worst[1], ulps(portableCos(x), float(std::cos(double(x)))));
        worst[2] = std::max(worst[2], ulps(portableAtan(x), float(std::atan(double(x)))));
    }
    EXPECT_LE(worst[0], 1);
    EXPECT_LE(worst[1], 1);
    EXPECT_LE(worst[2], 1);
    // Large slopes and the ends.
    for (float x : {1e5f, -3e7f, 1e30f, std::numeric_limits<float>::infinity()})
        EXPECT_LE(ulps(portableAtan(x), float(std::atan(double(x)))), 1) << x;
    EXPECT_TRUE(std::isnan(portableSin(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(portableCos(std::numeric_limits<float>::quiet_NaN())));
    // ulps puts both zeros at distance 0, so the sign of zero needs its own check.
    EXPECT_TRUE(std::signbit(portableSin(-0.0f)));
}

TEST(PortableMath, Atan2MatchesTheLibraryInEveryQuadrantAndAtTheEdges) {
    const double inf = std::numeric_limits<double>::infinity();
    const double edges[][2] = {{0.0, 1.0},  {-0.0, 1.0}, {0.0, -1.0}, {-0.0, -1.0}, {0.0, 0.0},   {-0.0, -0.0},
                               {0.0, -0.0}, {1.0, 0.0},  {-1.0, 0.0}, {inf, 1.0},   {1.0, -inf},  {-1.0, inf},
                               {inf, inf},  {-inf, -inf}, {1e-300, 1e300}, {1e300, 1e-300}};
    for (const auto& e : edges) {
        const double got = portableAtan2(e[0], e[1]), want = std::atan2(e[0], e[1]);
        EXPECT_EQ(got, want) << e[0] << ", " << e[1];
        // EXPECT_EQ takes 0.0 and -0.0 as equal, so the sign bits are compared too.
        EXPECT_EQ(std::signbit(got), std::signbit(want)) << e[0] << ", " << e[1];
    }
    for (int i = 0; i < 3600; ++i) {
        const double a = i * 0.1 * 3.141592653589793 / 180.0, r = 1.0 + i % 7;
        // The circle's centre is moved to (0.25, -0.5), but even the smallest radius, 1, still
        // encloses the origin, so the sweep passes through all four quadrants.
        const double y = r * std::sin(a) - 0.5, x = r * std::cos(a) + 0.25;
        EXPECT_NEAR(portableAtan2(y, x), std::atan2(y, x), 4e-16 * 4) << y << ", " << x;
    }
}

TEST(PortableMath, AcosMatchesTheLibraryOnItsDomainAndIsNanOutside) {
    EXPECT_EQ(portableAcos(1.0), 0.0);
    EXPECT_EQ(portableAcos(-1.0), std::acos(-1.0));
    EXPECT_EQ(portableAcos(0.0), std::acos(0.0));
    EXPECT_EQ(portableAcos(-0.0), std::acos(-0.0));
    for (int i = -1000; i <= 1000; ++i) {
        const double x = i / 1000.0;
        EXPECT_NEAR(portableAcos(x), std::acos(x), 1e-15) << x;
    }
    // Right next to the ends, where 1 - x * x would lose its digits.
    for (double x : {1 - 1e-12, -1 + 1e-12, 1 - 0x1p-53, -1 + 0x1p-53})
        EXPECT_NEAR(portableAcos(x) / std::acos(x), 1.0, 1e-12) << x;
    for (double x : {-1.2, 1.0000001, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_TRUE(std::isnan(portableAcos(x))) << x;
}

TEST(PortableMath, WholePowers) {
    EXPECT_EQ(portablePowInt(2.0, 10), 1024.0);
    EXPECT_EQ(portablePowInt(0.5, -3), 8.0);
    EXPECT_EQ(portablePowInt(7.0, 0), 1.0);
    for (int n = 0; n < 40; ++n) {
        // The tolerance shrinks with the value: 0.7 to the 39th is near 9e-7, where a fixed 1e-15
        // would be far looser.
        EXPECT_NEAR(portablePowInt(0.7, n), std::pow(0.7, n), 1e-15 * std::pow(0.7, n)) << n;
        EXPECT_EQ(float(portablePowInt(0.85f, n)), std::pow(0.85f, float(n))) << n;
    }
}

// The C library chooses among implementations by CPU (with or without fused
// multiply-add), and some of them round differently; a peer on another CPU
// is simulated by running the probe with those paths switched off.
std::string probeOutput(const std::string& environment) {
    // An assignment in front of the command sets the variable for the probe alone, and the single
    // quotes keep a path with spaces in one piece.
    const std::string command = environment + " '" DZ_MATH_PROBE "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    char line[128] = {};
    const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    return got ? std::string(line) : "";
}

TEST(PortableMath, SameBitsWithAndWithoutTheCpusFusedMultiplyAdd) {
    const MathDigest here = mathDigest();
    char mine[32];
    std::snprintf(mine, sizeof mine, "%016llx", (unsigned long long)here.portable);
    const std::string plain = probeOutput("");
    const std::string older =
        probeOutput("GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2_Usable,-FMA_Usable,-FMA4_Usable,-AVX2,-FMA,-FMA4");
    // The probe prints 16 hex digits, a space and 16 more, 33 characters before the line feed. The
    // portable digest starts at 0 and the library's at 17; an empty string from a failed run stops
    // here, before substr.
    ASSERT_GE(plain.size(), 33u);
    ASSERT_GE(older.size(), 33u);
    EXPECT_EQ(plain.substr(0, 16), mine);
    EXPECT_EQ(older.substr(0, 16), mine);
    if (plain.substr(17, 16) != older.substr(17, 16))
        std::printf("(the C library's results differ between the two paths on this machine)\n");
}

} // namespace
