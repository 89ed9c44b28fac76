/*
 * Runs the tests under one QApplication, which widgets need.
 */
#include "platform/desktop/threads/PooledThreads.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Tests never need a display.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    // Declared after the application, so it is destroyed first.
    const kv::platform::PooledThreadsEnd pooledThreadsEnd;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
