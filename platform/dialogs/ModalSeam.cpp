// The modal seam: routes each modal run to the installed test script or to the real loop.
#include "platform/dialogs/ModalSeam.h"

#include <QGuiApplication>
#include <cstdio>

#include "platform/graphics/PrinterSurface.h"

namespace mox::platform {

// Decides who answers a modal: an installed script first, then a fixed answer on a headless
// platform, otherwise the real run. The script and the unanswered count are function-local statics
// shared by the whole process. ModalAnswer's special members are defined here because its
// unique_ptr needs the complete PrinterSurface to delete one.
ModalAnswer::ModalAnswer() = default;
ModalAnswer::ModalAnswer(int r) : result(r) {}
ModalAnswer::ModalAnswer(ModalAnswer&&) noexcept = default;
ModalAnswer& ModalAnswer::operator=(ModalAnswer&&) noexcept = default;
ModalAnswer::~ModalAnswer() = default;

namespace {

ModalScript& InstalledScript() {
  static ModalScript script;
  return script;
}

int& Unanswered() {
  static int count = 0;
  return count;
}

bool NobodyCanAnswer() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// The icon bits are masked off first, so MB_OK with an icon still yields IDOK, while a Yes/No box
// yields IDCANCEL.
ModalAnswer UnattendedAnswer(const ModalRequest& request) {
  if (request.kind == ModalKind::MessageBox && (request.flags & MB_TYPEMASK) == MB_OK) {
    return ModalAnswer(IDOK);
  }
  return ModalAnswer(IDCANCEL);
}

}  // namespace

ModalAnswer ModalSeam::Run(const ModalRequest& request,
                           const std::function<ModalAnswer()>& realRun) {
  // A copy, so a script that replaces itself while it runs is not destroyed under its feet.
  if (ModalScript script = InstalledScript()) {
    ModalRequest scripted = request;
    // The caller's request is const, so the real run is attached to the copy.
    scripted.runReal = realRun;
    return script(scripted);
  }
  if (NobodyCanAnswer()) {
    ++Unanswered();
    std::fprintf(stderr, "moxtally: unscripted modal \"%s\" answered without a user\n",
                 request.caption.c_str());
    return UnattendedAnswer(request);
  }
  return realRun();
}

bool ModalSeam::IsScripted() {
  return static_cast<bool>(InstalledScript());
}

int ModalSeam::UnansweredCount() {
  return Unanswered();
}

// Hands back the script that was installed before, which ScopedModalScript keeps and reinstalls.
// Nested scopes must therefore end in reverse order.
ModalScript ModalSeam::Exchange(ModalScript script) {
  std::swap(InstalledScript(), script);
  return script;
}

ScopedModalScript::ScopedModalScript(ModalScript script)
    : previous_(ModalSeam::Exchange(std::move(script))) {}

ScopedModalScript::~ScopedModalScript() {
  ModalSeam::Exchange(std::move(previous_));
}

}  // namespace mox::platform
