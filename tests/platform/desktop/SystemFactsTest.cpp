/*
 * Checks how processor and memory facts are worked out from the text of Linux's cpuinfo and
 * meminfo files, and how a free percentage follows from the figures. The parsing functions take
 * the text as an argument, so fixed samples of several machines can be tried anywhere. Only the
 * last test asks the real machine, and it can check no more than ranges.
 */
#include "platform/desktop/SystemFacts.h"

#include <gtest/gtest.h>

using namespace kv::platform;

namespace {

struct CpuCase {
    const char* name;
    const char* cpuInfo;
    unsigned flags;
};

class ProcessorFlags : public ::testing::TestWithParam<CpuCase> {};

TEST_P(ProcessorFlags, FromCpuInfo) {
    EXPECT_EQ(ProcessorFlagsFromCpuInfo(GetParam().cpuInfo), GetParam().flags);
}

// Expected wherever the text has a processor entry. The enhanced mode flag is there even for empty
// text; the 486 flag needs the entry.
constexpr unsigned kToday = kFlagCpu486 | kFlagEnhancedMode;

// Names are matched as whole words: fpu_exception alone does not count as fpu. On ARM either fp or
// a vfp feature gives the coprocessor flag. The last row shows that a final line without a line
// end is still read.
INSTANTIATE_TEST_SUITE_P(
    Machines, ProcessorFlags,
    ::testing::Values(
        CpuCase{"X86WithFpu",
                "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Some CPU @ 3.00GHz\n"
                "flags\t\t: fpu vme de pse tsc msr pae\n\nprocessor\t: 1\n"
                "flags\t\t: fpu vme de pse tsc msr pae\n",
                kToday | kFlagMathCoprocessor},
        CpuCase{"X86WithoutFpu", "processor\t: 0\nflags\t\t: vme de pse tsc fpu_exception\n",
                kToday},
        CpuCase{"Arm64", "processor\t: 0\nBogoMIPS\t: 48.00\nFeatures\t: fp asimd evtstrm aes\n",
                kToday | kFlagMathCoprocessor},
        CpuCase{"Arm32Vfp", "processor : 0\nFeatures : half thumb fastmult vfpv3 edsp neon\n",
                kToday | kFlagMathCoprocessor},
        CpuCase{"Arm32Soft", "processor : 0\nFeatures : half thumb fastmult edsp\n", kToday},
        CpuCase{"NoProcessorEntry", "flags : fpu\n", kFlagEnhancedMode | kFlagMathCoprocessor},
        CpuCase{"Empty", "", kFlagEnhancedMode},
        CpuCase{"NoEndOfLine", "processor : 0\nflags : fpu", kToday | kFlagMathCoprocessor}),
    [](const ::testing::TestParamInfo<CpuCase>& info) { return std::string(info.param.name); });

TEST(MemoryFigures, TakesMemAvailableInBytes) {
    const auto memory = MemoryFromMemInfo("MemTotal:       16318480 kB\n"
                                          "MemFree:         1048576 kB\n"
                                          "MemAvailable:    8159240 kB\n"
                                          "Buffers:          123456 kB\n");
    // The product needs 64 bits: 16318480 * 1024 is about 16.7 billion, beyond a 32-bit int.
    // Available memory is exactly half the total, hence 50.
    EXPECT_EQ(memory.totalBytes, qint64{16318480} * 1024);
    EXPECT_EQ(memory.availableBytes, qint64{8159240} * 1024);
    EXPECT_EQ(FreeResourcesPercentOf(memory), 50);
}

TEST(MemoryFigures, WithoutMemAvailableTakesMemFree) {
    const auto memory = MemoryFromMemInfo("MemTotal: 1000 kB\nMemFree: 333 kB\n");
    EXPECT_EQ(memory.availableBytes, 333 * 1024);
    EXPECT_EQ(FreeResourcesPercentOf(memory), 33);
}

TEST(MemoryFigures, FiguresNearTheTopOfSixtyFourBitsGiveTheirPercent) {
    MemoryFigures memory;
    // Close to the signed 64-bit limit of about 9.22e18, so multiplying by 100 before dividing
    // would overflow.
    memory.totalBytes = 9'000'000'000'000'000'000;
    memory.availableBytes = 4'500'000'000'000'000'000;
    EXPECT_EQ(FreeResourcesPercentOf(memory), 50);
    // One byte short of the total must still give 99. Dividing as doubles would round this ratio
    // to 1 and give 100.
    memory.availableBytes = memory.totalBytes - 1;
    EXPECT_EQ(FreeResourcesPercentOf(memory), 99);
}

TEST(MemoryFigures, UnreadableValuesGiveZero) {
    const auto memory = MemoryFromMemInfo("MemTotal: lots\nMemAvailable: -5 kB\n");
    EXPECT_EQ(memory.totalBytes, 0);
    EXPECT_EQ(memory.availableBytes, 0);
    // A total of zero gives 0 percent and must not lead to a division by zero.
    EXPECT_EQ(FreeResourcesPercentOf(memory), 0);
    EXPECT_EQ(MemoryFromMemInfo("").totalBytes, 0);
}

// The figures are total first, then available. 999 of 1000 is 99.9 and becomes 99; 5000 of 1000 is
// held at 100.
TEST(FreeResources, PercentRoundedDownWithinZeroToHundred) {
    EXPECT_EQ(FreeResourcesPercentOf({1000, 999}), 99);
    EXPECT_EQ(FreeResourcesPercentOf({1000, 1000}), 100);
    EXPECT_EQ(FreeResourcesPercentOf({1000, 5000}), 100);
    EXPECT_EQ(FreeResourcesPercentOf({0, 5000}), 0);
    EXPECT_EQ(FreeResourcesPercentOf({qint64{1} << 52, qint64{1} << 51}), 50);
}

// The machine the tests run on answers within the ranges the report can show.
TEST(DesktopSystemFacts, ReadsThisMachine) {
    // Memory use changes between calls, so the percentage is checked against its limits and not
    // against a fixed value.
    const auto facts = MakeDesktopSystemFacts();
    EXPECT_TRUE(facts->ProcessorFlags() & kFlagCpu486);
    EXPECT_TRUE(facts->ProcessorFlags() & kFlagEnhancedMode);
    EXPECT_GT(facts->FreeMemoryBytes(), 0);
    EXPECT_GE(facts->FreeResourcesPercent(), 1);
    EXPECT_LE(facts->FreeResourcesPercent(), 100);
    EXPECT_GT(facts->BitsPerPixel(), 0);
    EXPECT_EQ(facts->ColourPlanes(), 1);
    EXPECT_GT(facts->ScreenPixels().width(), 0);
}

} // namespace
