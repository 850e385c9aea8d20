#pragma once

// The application object started on a recording widget set, for the tests that run on it.

#include <memory>
#include <utility>

#include "gui/application.h"
#include "gui/recording/recording_widgetset.h"

namespace tests {

// Initializes `app` with a new recording widget set whose screen has `ppi` pixels per inch;
// the set is the application's.
inline gui::RecordingWidgetSet& StartOnRecording(gui::TApplication& app, double ppi = 96) {
  auto owned = std::make_unique<gui::RecordingWidgetSet>();
  gui::RecordingWidgetSet& widgets = *owned;
  widgets.ppi = ppi;
  app.Initialize(std::move(owned));
  return widgets;
}

}  // namespace tests
