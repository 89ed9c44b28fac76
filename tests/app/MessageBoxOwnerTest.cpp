/*
 * Checks that the prompter learns its main window when the program starts, and that this pointer
 * is cleared once the window is closed and the program destroyed.
 */
#include "shell/StartedProgram.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

class MessageBoxOwner : public test::StartedProgram {};

} // namespace

TEST_F(MessageBoxOwner, TheMainWindowOwnsTheMessageBoxesWhileItLives) {
    EXPECT_EQ(handles.prompter, nullptr);
    shell::FM1& window = Start();
    ASSERT_NE(handles.prompter, nullptr);
    EXPECT_EQ(handles.prompter->mainWindow, &window);
    window.close();
    program.reset();
    EXPECT_EQ(handles.prompter->mainWindow, nullptr);
}
