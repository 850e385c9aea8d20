// The real main window on the recording widget set: its stored layout loads, every button
// is bound to its handler, and clicks play the game.
#include "app/form1.h"

#include <gtest/gtest.h>

#include "game/field.h"
#include "gui/application.h"
#include "gui/recording/recording_widgetset.h"

namespace {

using gui::RecordingWidgetSet;
using Op = RecordingWidgetSet::Op;

class Form1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    auto ws = std::make_unique<RecordingWidgetSet>();
    widgets = ws.get();
    gui::RequireDerivedFormResource = true;
    app.Scaled = true;
    app.Initialize(std::move(ws));
    app.CreateForm(Form1);
    game::x = game::y = game::licznik = 0;
  }
  void TearDown() override {
    gui::RequireDerivedFormResource = false;
    Form1 = nullptr;
  }

  void Click(gui::TButton* button) {
    ASSERT_NE(button, nullptr);
    widgets->Click(button->WidgetHandle());
  }

  gui::TApplication app;
  RecordingWidgetSet* widgets = nullptr;
};

TEST_F(Form1Test, StoredLayoutBuildsTheWindowAndItsControls) {
  ASSERT_NE(Form1, nullptr);
  EXPECT_EQ(app.ExitCode(), 0);
  ASSERT_EQ(widgets->windows.size(), 1u);
  const gui::WindowDesc& w = widgets->windows[0];
  EXPECT_EQ(w.caption, "Form1");
  EXPECT_EQ(w.bounds, (gui::TRect{412, 155, 776, 464}));
  EXPECT_EQ(w.color, gui::clWhite);
  EXPECT_EQ(w.windowState, gui::WindowState::Maximized);

  struct Expected {
    gui::TControl* control;
    const char* text;
    gui::TRect bounds;
    int tabOrder;
  };
  const Expected controls[] = {
      {Form1->Button1, "start", {136, 544, 75, 25}, 0},
      {Form1->Button2, "up", {581, 464, 75, 25}, 1},
      {Form1->Button3, "left", {520, 512, 75, 25}, 2},
      {Form1->Button4, "right", {640, 512, 75, 25}, 3},
      {Form1->Button5, "down", {581, 560, 75, 25}, 4},
      {Form1->Edit1, "", {217, 544, 80, 23}, 5},
  };
  ASSERT_EQ(widgets->controls.size(), 6u);
  for (const Expected& e : controls) {
    ASSERT_NE(e.control, nullptr);
    const auto& c = widgets->controls.at(e.control->WidgetHandle());
    EXPECT_EQ(c.desc.text, e.text) << e.control->Name;
    EXPECT_EQ(c.desc.bounds, e.bounds) << e.control->Name;
    EXPECT_EQ(c.desc.tabOrder, e.tabOrder) << e.control->Name;
  }
  EXPECT_FALSE(widgets->controls.at(Form1->Edit1->WidgetHandle()).desc.onClick);
}

TEST_F(Form1Test, EachButtonRunsItsHandler) {
  ASSERT_NE(Form1, nullptr);
  Click(Form1->Button1);
  ASSERT_FALSE(widgets->calls.empty());
  EXPECT_EQ(widgets->calls.front().op, Op::RefreshWindow);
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
  for (const Case& c : cases) {
    const int x = game::x;
    const int y = game::y;
    Click(c.button);
    EXPECT_EQ(game::x, x + c.dx) << c.button->Caption;
    EXPECT_EQ(game::y, y + c.dy) << c.button->Caption;
    EXPECT_EQ(widgets->controls.at(Form1->Edit1->WidgetHandle()).text,
              std::to_string(game::licznik));
  }
  for (const auto& call : widgets->calls) EXPECT_NE(call.op, Op::ReportError) << call.text;
}

}  // namespace
