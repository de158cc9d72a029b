// Entry point of the dialog-services tests: one Qt application for the whole run, on the
// headless platform unless the environment asks for another.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/graphics/SystemMetrics.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  // The program's own look, as start-up installs it.
  mox::platform::InstallClassicLook();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
