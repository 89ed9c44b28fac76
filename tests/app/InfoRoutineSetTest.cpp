#include "app/InfoRoutineSet.h"

#include "info/InfoPanel.h"

#include <gtest/gtest.h>

namespace {

using kv::info::InfoRoutineKind;

// Every routine the dispatch can choose is there, in the panel and on the command line.
TEST(InfoRoutineSet, EveryDispatchedKindHasItsRoutine) {
    kv::info::InfoPanel panel;
    const kv::app::InfoDevices devices{true};
    QString failure;
    const auto panelRoutines = kv::app::PanelInfoRoutines(panel, devices);
    const auto lineRoutines = kv::app::CommandLineInfoRoutines(devices, &failure);
    for (const InfoRoutineKind kind :
         {InfoRoutineKind::Animation, InfoRoutineKind::Video, InfoRoutineKind::WaveAudio,
          InfoRoutineKind::Midi, InfoRoutineKind::RiffMidi, InfoRoutineKind::Image,
          InfoRoutineKind::QtPicture, InfoRoutineKind::QtMovie, InfoRoutineKind::ExeVersion}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ASSERT_TRUE(panelRoutines.contains(kind));
        EXPECT_TRUE(panelRoutines.at(kind));
        ASSERT_TRUE(lineRoutines.contains(kind));
        EXPECT_TRUE(lineRoutines.at(kind));
    }
}

} // namespace
