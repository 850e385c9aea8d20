// Apart from the core, so that the core links alone with the recording widget set in tests.
#include "gui/application.h"
#include "gui/platform/platform.h"

namespace gui {

void TApplication::Initialize() {
  auto widgets = CreatePlatformWidgetSet();
  if (widgets == nullptr) {
    exitCode_ = 1;  // the widget set has said why
    return;
  }
  Initialize(std::move(widgets));
}

}  // namespace gui
