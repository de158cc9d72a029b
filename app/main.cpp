// The desktop program moxtally: runs the application object until the main frame closes.
#include "app/ScanApp.h"

int main(int argc, char** argv) {
  mox::ScanApp app;
  return app.Run(argc, argv);
}
