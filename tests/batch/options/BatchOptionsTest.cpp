/*
 * Checks how batch options travel between the BatchOptions struct, a nine-digit Init string and
 * the settings file. LoadedStore plays a program start on a folder, so calling it twice on the
 * same folder shows what survives from one run to the next. The remaining test covers the texts
 * derived from the options for saving and for the format list.
 */
#include "batch/options/BatchOptions.h"

#include "common/QStringPrinting.h"
#include "settings/Store.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

namespace {

using namespace kv::batch;

// Reports no playable devices, so the loaded settings do not depend on the sound hardware of the
// machine running the tests.
struct NoDevices final : kv::settings::MediaDeviceProbe {
    bool CanPlayWave() const override { return false; }
    bool CanPlayMidi() const override { return false; }
};

// Each call builds a new store and reads the folder afresh, main settings first. Nothing is
// carried over in memory, only through files in dir.
kv::settings::Store LoadedStore(const kv::test::TestDir& dir) {
    kv::settings::Store store(QString::fromStdString(dir.path().string()));
    store.LoadMainSettings("/home/user");
    store.LoadSettings(kv::settings::WindowsKind::Win95, NoDevices());
    return store;
}

TEST(BatchOptions, TheDefaultsAreThoseOfAFreshHome) {
    kv::test::TestDir dir;
    const BatchOptions options = LoadBatchOptions(LoadedStore(dir));
    EXPECT_FALSE(options.saveAs);
    EXPECT_FALSE(options.rename);
    EXPECT_TRUE(options.overwritePrompt);
    EXPECT_FALSE(options.counter);
    EXPECT_FALSE(options.useBasePattern);
    EXPECT_EQ(options.extensionMode, kOldExtension);
    // Digits 6 to 9 start every run as 1, 1, 0, 0.
    EXPECT_TRUE(options.counterInName);
    EXPECT_FALSE(options.hexadecimal);
    EXPECT_FALSE(options.decreasing);
    EXPECT_EQ(options.basePattern, "BATCH");
    EXPECT_EQ(options.extensionPattern, "BMP");
    EXPECT_EQ(options.counterStart, "0");
    EXPECT_EQ(options.counterStep, "1");
    EXPECT_FALSE(options.longNames);
}

TEST(BatchOptions, EveryChoiceHasItsDigit) {
    // Sets one digit at a time and expects the same string back. If a digit were read into one
    // choice but written from another, the 1 would return in a different place.
    for (int digit = 0; digit < 9; ++digit) {
        SCOPED_TRACE(digit);
        BatchOptions options;
        QString digits = QStringLiteral("000000000");
        digits[digit] = '1';
        ApplyInitDigits(digits, &options);
        EXPECT_EQ(InitDigitsOf(options), digits);
    }
    BatchOptions options;
    // Traced: "x" leaves saveAs off, "1" turns rename on, "2" is no yes/no digit and leaves the
    // overwrite prompt on. The other six keep the struct's own values, 001000, where counterInName
    // is off, unlike after loading a fresh home.
    ApplyInitDigits("x12", &options); // foreign and missing digits keep the values
    EXPECT_FALSE(options.saveAs);
    EXPECT_TRUE(options.rename);
    EXPECT_EQ(InitDigitsOf(options), "011001000");
    // The sixth digit is the extension mode, which has more than two values, so "2" is valid
    // there.
    ApplyInitDigits("000002000", &options);
    EXPECT_EQ(options.extensionMode, kExtensionPattern);
}

TEST(BatchOptions, KeptOptionsAreWrittenAsTypedAndReadBackWithTheResetDigits) {
    kv::test::TestDir dir;
    {
        kv::settings::Store store = LoadedStore(dir);
        BatchOptions options = LoadBatchOptions(store);
        options.saveAs = true;
        options.rename = true;
        options.counter = true;
        options.extensionMode = kExtensionPattern;
        options.counterInName = false;
        options.hexadecimal = true;
        options.decreasing = true;
        // The blank in front is not expected in the file, while the leading zeros and letter case
        // of the counter texts are.
        options.basePattern = " TRIP* ";
        options.counterStart = "00F";
        options.counterStep = "0a";
        options.longNames = true;
        KeepBatchOptions(options, store);
        // Asserted so that a failed write stops the test here instead of appearing below as
        // missing text.
        ASSERT_TRUE(store.SaveSettings("/home/user", {}).Complete());
    }
    const std::string ini = dir.Read("VI95.INI");
    EXPECT_NE(ini.find("Start=00F"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Increment=0a"), std::string::npos);
    EXPECT_NE(ini.find("Prefix=TRIP*"), std::string::npos);
    // In order: save-as, rename, overwrite prompt and counter on, base pattern off, extension mode
    // 2, counter not in the name, hexadecimal and decreasing on.
    EXPECT_NE(ini.find("Init=111102011"), std::string::npos);
    EXPECT_NE(ini.find("LongFileNames=1"), std::string::npos);

    // The file ends in 2011, yet these four digits load as 1100. The start text stays "00F" even
    // though the base is decimal again.
    const BatchOptions again = LoadBatchOptions(LoadedStore(dir));
    EXPECT_TRUE(again.saveAs);
    EXPECT_TRUE(again.counter);
    EXPECT_EQ(again.counterStart, "00F");
    EXPECT_EQ(again.counterStep, "0a");
    EXPECT_TRUE(again.longNames);
    // The start resets the extension mode, the counter's place, its base and its direction.
    EXPECT_EQ(again.extensionMode, kOldExtension);
    EXPECT_TRUE(again.counterInName);
    EXPECT_FALSE(again.hexadecimal);
    EXPECT_FALSE(again.decreasing);
}

TEST(BatchOptions, TheSaveOptionsTextIsForTiffOnly) {
    BatchOptions options;
    options.saveAs = true;
    options.format = kTif;
    EXPECT_EQ(SaveOptionsText(options), "TIFF_COMPRESS = GROUP3");
    options.tiffAppend = true;
    options.tiffCompress = true;
    options.tiffCompression = kGroup4;
    // The parts are joined by a bare carriage return, and APPEND and COMPRESS appear only when
    // switched on.
    EXPECT_EQ(SaveOptionsText(options), "APPEND = YES\rCOMPRESS = ON\rTIFF_COMPRESS = GROUP4");
    // The TIFF choices are still set here, so the empty text comes from the format alone.
    options.format = kJpg;
    EXPECT_EQ(SaveOptionsText(options), "");
    EXPECT_EQ(FormatCaption(kEps), "EPS  w/ TIFF 5.0 Image");
    EXPECT_EQ(FormatPattern(kPcx), "*.PCX");
    EXPECT_EQ(FormatExtension(kGif), "gif");
}

} // namespace
