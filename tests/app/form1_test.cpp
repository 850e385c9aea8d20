// The real main window on the recording widget set: its stored layout loads and scales,
// every button is bound to its handler, and clicks play the game.
#include "app/form1.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/field.h"
#include "gui/application.h"
#include "gui/recording/recording_widgetset.h"
#include "tests/support/form1_bounds.h"
#include "tests/support/program_state_test.h"
#include "tests/support/recording.h"

namespace {

using gui::RecordingWidgetSet;
using Op = RecordingWidgetSet::Op;

// Form1 is a global pointer, not a member of the fixture, so whatever one test leaves in it would
// be seen by the next. Each test keeps its application as a local, which is destroyed before
// TearDown runs.
class Form1Test : public tests::ProgramStateTest {
 protected:
  void TearDown() override {
    ProgramStateTest::TearDown();
    // By now the application that built the form has gone out of scope, so the pointer is cleared
    // rather than left for a later ASSERT_NE(Form1, nullptr) to pass on.
    Form1 = nullptr;
  }

  // Builds Form1 on a recording widget set at `ppi`.
  RecordingWidgetSet& Build(gui::TApplication& app, double ppi = 96) {
    // Scaled has to be set before CreateForm, because the layout is scaled while the form is being
    // built.
    app.Scaled = true;
    RecordingWidgetSet& widgets = tests::StartOnRecording(app, ppi);
    app.CreateForm(Form1);
    return widgets;
  }
};

TEST_F(Form1Test, StoredLayoutBuildsTheWindowAndItsControlsScaledToTheScreen) {
  // The factors against 96 are 1, 7/6, 1.5 and 2; at 112 many sizes come out fractional, so
  // rounding is tested too.
  for (const int ppi : {96, 112, 144, 192}) {
    SCOPED_TRACE(ppi);
    gui::TApplication app;
    RecordingWidgetSet& widgets = Build(app, ppi);
    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(app.ExitCode(), 0);
    const auto bounds = tests::Form1Bounds(ppi);
    ASSERT_EQ(widgets.windows.size(), 1u);
    const gui::WindowDesc& w = widgets.windows.at(Form1->WidgetHandle());
    EXPECT_EQ(w.caption, "Form1");
    EXPECT_EQ(w.bounds, bounds.at("Form1")) << "size scaled, Left and Top as stored";
    EXPECT_EQ(w.color, gui::clWhite);
    EXPECT_EQ(w.windowState, gui::WindowState::Maximized);

    struct Expected {
      gui::TControl* control;
      const char* text;
      int tabOrder;
    };
    const Expected controls[] = {
        {Form1->Button1, "start", 0}, {Form1->Button2, "up", 1},   {Form1->Button3, "left", 2},
        {Form1->Button4, "right", 3}, {Form1->Button5, "down", 4}, {Form1->Edit1, "", 5},
    };
    ASSERT_EQ(widgets.controls.size(), 6u);
    std::optional<gui::ControlHandle> previous;
    for (const Expected& e : controls) {
      ASSERT_NE(e.control, nullptr);
      const auto& c = widgets.controls.at(e.control->WidgetHandle());
      EXPECT_EQ(c.desc.text, e.text) << e.control->Name;
      EXPECT_EQ(c.desc.bounds, bounds.at(e.control->Name)) << e.control->Name;
      EXPECT_EQ(e.control->TabOrder(), e.tabOrder) << e.control->Name;
      // Handles grow as controls are made, so a strictly larger handle than the previous one shows
      // creation in table order.
      EXPECT_TRUE(!previous || e.control->WidgetHandle() > *previous)
          << e.control->Name << " made in TabOrder";
      previous = e.control->WidgetHandle();
    }
    widgets.Click(Form1->Edit1->WidgetHandle());
    EXPECT_TRUE(widgets.calls.empty()) << "the edit box has no click";
  }
}

TEST_F(Form1Test, EachButtonRunsItsHandler) {
  gui::TApplication app;
  RecordingWidgetSet& widgets = Build(app);
  ASSERT_NE(Form1, nullptr);
  widgets.Click(Form1->Button1->WidgetHandle());
  ASSERT_FALSE(widgets.calls.empty());
  // The start handler asks for a repaint before it paints anything, so the refresh is the first
  // recorded call.
  EXPECT_EQ(widgets.calls.front().op, Op::RefreshWindow);
  EXPECT_EQ(game::x, 2);
  EXPECT_EQ(game::y, 2);

  struct Case {
    gui::TButton* button;
    int dx, dy;
  };
  const Case cases[] = {{Form1->Button2, 0, -1},
                        {Form1->Button3, -1, 0},
                        {Form1->Button4, 1, 0},
                        {Form1->Button5, 0, 1}};
  // The moves share one game and are measured from the position before each click: (2, 2) goes to
  // (2, 1), (1, 1), (2, 1) and back to (2, 2).
  for (const Case& c : cases) {
    const int x = game::x;
    const int y = game::y;
    widgets.Click(c.button->WidgetHandle());
    EXPECT_EQ(game::x, x + c.dx) << c.button->Caption();
    EXPECT_EQ(game::y, y + c.dy) << c.button->Caption();
    EXPECT_EQ(widgets.controls.at(Form1->Edit1->WidgetHandle()).text,
              std::to_string(game::licznik));
  }
  // A handler's exception does not escape Click; it is recorded as a ReportError call, so it has
  // to be looked for here.
  for (const auto& call : widgets.calls) EXPECT_NE(call.op, Op::ReportError) << call.text;
}

TEST_F(Form1Test, StartSeedsTheGameFromThePlatformsTickCount) {
  gui::TApplication app;
  RecordingWidgetSet& widgets = Build(app);
  ASSERT_NE(Form1, nullptr);
  // The tick is set after the form is built and before the click, so the test passes only if the
  // seed is read when the button is pressed.
  widgets.tick = 5489;
  widgets.Click(Form1->Button1->WidgetHandle());
  // MT19937 from seed 5489 puts the first item at (43, 5).
  ASSERT_GE(widgets.calls.size(), 3u);
  // Cells are 15 pixels wide and high, so (43, 5) is painted at (645, 75).
  EXPECT_EQ(widgets.calls[2].x, 15 * 43);
  EXPECT_EQ(widgets.calls[2].y, 15 * 5);
}

}  // namespace
