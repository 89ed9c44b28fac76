// A 100 MB VI95.INI: the start-up reads (every key the program reads, from a fresh store) and
// the save on exit. Besides the program's own sections the file holds 100,000 others, as a file
// edited by hand or by other tools over the years might; one line in a thousand is Windows-1252.
#include "settings/Store.h"
#include "support/TestDir.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

using kv::settings::Store;

constexpr std::size_t kTargetBytes = 100u * 1024 * 1024;

struct AlwaysDevices : kv::settings::MediaDeviceProbe {
    bool CanPlayWave() const override { return true; }
    bool CanPlayMidi() const override { return true; }
};

std::string MakeBigSettings() {
    std::string text = "[MAIN]\r\nlp=/home/user/pictures\r\n"
                       "Init=111011000000000401010101000000000000010000\r\n"
                       "TextEd=/usr/bin/gedit\r\nAudioCtl=pavucontrol\r\n\r\n[PROGRAM]\r\n";
    for (int n = 1; n <= 40; ++n) {
        text += "User" + std::to_string(n) + "=Tool " + std::to_string(n) +
                "\xC2\xA5/usr/bin/tool" + std::to_string(n) + "\r\n";
    }
    text += "\r\n[LAUNCHER]\r\n";
    for (int n = 1; n <= 23; ++n) {
        text += "Prog" + std::to_string(n) + "=Viewer\xC2\xA5/usr/bin/viewer\r\n";
    }
    text += "Init=000000000000000000000000\r\n\r\n";
    char line[160];
    for (int section = 0; text.size() < kTargetBytes; ++section) {
        std::snprintf(line, sizeof line, "[Imported%06d]\r\n", section);
        text += line;
        for (int key = 0; key < 20; ++key) {
            std::snprintf(line, sizeof line,
                          "Entry%02d=/srv/archive/%06d/picture-%02d.bmp,%d,%s\r\n", key, section,
                          key, section * 20 + key,
                          (section * 20 + key) % 1000 == 0 ? "caf\xE9" : "ok");
            text += line;
        }
        text += "\r\n";
    }
    // The batch section last, so that its keys are found after everything else.
    text +=
        "[BATCH]\r\nPrefix=HOLIDAY\r\nSuffix=JPG\r\nStart=100\r\nIncrement=5\r\nInit=001001000\r\n";
    return text;
}

const kv::test::TestDir& Home() {
    static const kv::test::TestDir dir;
    static const bool written = (dir.Write("VI95.INI", MakeBigSettings()), true);
    (void)written;
    return dir;
}

QString HomePath() {
    return QString::fromStdString(Home().path().string());
}

// Both reads of the start-up from a store that has not seen the file yet.
void BM_SettingsStartRead(benchmark::State& state) {
    const QString home = HomePath();
    AlwaysDevices devices;
    std::size_t programs = 0;
    for (auto _ : state) {
        Store store(home);
        store.LoadMainSettings("/home/user");
        store.LoadSettings(kv::settings::WindowsKind::Win31, devices);
        programs = store.programs.size();
        benchmark::DoNotOptimize(store.batch.Start);
    }
    state.counters["programs"] = static_cast<double>(programs);
}

// The save on exit of a store that has read the file at start.
void BM_SettingsSaveOnExit(benchmark::State& state) {
    const QString home = HomePath();
    AlwaysDevices devices;
    Store store(home);
    store.LoadMainSettings("/home/user");
    store.LoadSettings(kv::settings::WindowsKind::Win31, devices);
    int turn = 0;
    bool saved = true;
    for (auto _ : state) {
        saved = store.SaveSettings("/home/user/pictures/" + QString::number(turn++), {true, 10, 20})
                    .Complete() &&
                saved;
    }
    if (!saved) {
        state.SkipWithError("the save failed");
    }
    state.counters["file_mb"] =
        static_cast<double>(std::filesystem::file_size(Home().path() / "VI95.INI")) /
        (1024.0 * 1024.0);
}

// The whole run: start-up reads, then the save, from a fresh store.
void BM_SettingsStartAndSave(benchmark::State& state) {
    const QString home = HomePath();
    AlwaysDevices devices;
    bool saved = true;
    for (auto _ : state) {
        Store store(home);
        store.LoadMainSettings("/home/user");
        store.LoadSettings(kv::settings::WindowsKind::Win31, devices);
        saved = store.SaveSettings(store.lp, {true, 10, 20}).Complete() && saved;
    }
    if (!saved) {
        state.SkipWithError("the save failed");
    }
}

} // namespace

BENCHMARK(BM_SettingsStartRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SettingsSaveOnExit)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SettingsStartAndSave)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
