// Building forms from stored layouts on the recording widget set: binding by name, the
// faults a layout is refused for, and failures inside handlers.
#include "gui/application.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "gui/layout.h"
#include "gui/recording/recording_widgetset.h"
#include "tests/support/program_state_test.h"
#include "tests/support/recording.h"

namespace gui {
namespace {

using Op = RecordingWidgetSet::Op;

// What must not compile: a form's colour and resolution are read, never assigned, and the
// handle kinds neither convert into each other nor come from a plain number.
static_assert(!std::is_assignable_v<decltype(std::declval<TForm&>().Color()), TColor>);
// This pins PixelsPerInch as a function, which a public data member would fail; the next assertion
// then rules out a function that returns an assignable reference.
static_assert(std::is_member_function_pointer_v<decltype(&TForm::PixelsPerInch)>);
static_assert(!std::is_assignable_v<decltype(std::declval<TForm&>().PixelsPerInch()), double>);
// is_convertible looks at implicit conversion only, so spelling a handle out, as in
// WindowHandle{7}, still compiles and the tests below use it.
static_assert(!std::is_convertible_v<WindowHandle, ControlHandle>);
static_assert(!std::is_convertible_v<ControlHandle, WindowHandle>);
static_assert(!std::is_convertible_v<std::uint32_t, WindowHandle>);
static_assert(!std::is_convertible_v<std::uint32_t, ControlHandle>);

// The tests edit this text by exact substring, so its spacing, line breaks and property order
// matter: a change here can make a search below miss or hit another control. Stored order and
// TabOrder agree (Go, Fail, Box), and each TabOrder is a single digit.
constexpr std::string_view kGoodLayout = R"({
  "Name": "Probe", "Class": "TProbeForm", "Caption": "Probe",
  "Left": 10, "Top": 20, "Width": 300, "Height": 200, "ClientWidth": 300, "ClientHeight": 200,
  "Color": "clWhite", "WindowState": "wsMaximized",
  "Controls": [
    {"Name": "Go", "Kind": "TButton", "Left": 1, "Top": 2, "Width": 75, "Height": 25,
     "Caption": "go", "TabOrder": 0, "OnClick": "GoClick"},
    {"Name": "Fail", "Kind": "TButton", "Left": 100, "Top": 2, "Width": 75, "Height": 25,
     "Caption": "fail", "TabOrder": 1, "OnClick": "FailClick"},
    {"Name": "Box", "Kind": "TEdit", "Left": 1, "Top": 40, "Width": 80, "Height": 23,
     "Text": "", "TabOrder": 2}
  ]
})";

// A form class whose stored layout each test chooses.
class TProbeForm : public TForm {
 public:
  // Static because CreateForm constructs the form itself, so a test has no instance to set up
  // beforehand. StoredLayout returns a view into this string, so it must not be changed while a
  // form is being built from it.
  static inline std::string layout;

  // These fields stay null until the layout is bound. Binding matches both the published name and
  // the field's type: a TButton stored under the name "Box" is refused because the field is a
  // TEdit.
  TButton* Go = nullptr;
  TButton* Fail = nullptr;
  TEdit* Box = nullptr;
  int goClicks = 0;
  TObject* lastSender = nullptr;

  std::string_view ClassName() const override { return "TProbeForm"; }
  std::string_view StoredLayout() const override { return layout; }
  // Ties the names used in the layout to fields and handlers. The match is checked both ways: a
  // stored control without a published field is refused, and so is a published field without a
  // stored control. An OnClick must name one of the methods given here.
  void Publish(Published& p) override {
    p.Component("Go", Go);
    p.Component("Fail", Fail);
    p.Component("Box", Box);
    p.Method("GoClick", &TProbeForm::GoClick);
    p.Method("FailClick", &TProbeForm::FailClick);
  }

  // Leaves three traces of one click: the count shows it ran once, the sender shows which button
  // caused it, and the text of Box shows that a handler can change another control through the
  // widget set.
  void GoClick(TObject* Sender) {
    ++goClicks;
    lastSender = Sender;
    Box->SetText("clicked");
  }
  // The exception is meant to leave the handler, so that the tests can see the application catch
  // it and put the method's name before its text.
  void FailClick(TObject*) { throw std::runtime_error("disk on fire"); }
};

// Does not override StoredLayout, so creating it fails with "no stored layout" while
// RequireDerivedFormResource is true and gives a form without one when it is false.
class TNoLayoutForm : public TForm {
 public:
  std::string_view ClassName() const override { return "TNoLayoutForm"; }
};

// A count of zero or less gives an empty string.
std::string Repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

class ApplicationTest : public tests::ProgramStateTest {
 protected:
  // The base class sets up first. Scaled and the widget set must be in place before a test calls
  // CreateForm, and the layout is put back because it is static and would otherwise keep the
  // previous test's text.
  void SetUp() override {
    ProgramStateTest::SetUp();
    app.Scaled = true;
    widgets = &tests::StartOnRecording(app);
    TProbeForm::layout = kGoodLayout;
  }

  // Changes the first match in a fresh copy of kGoodLayout, so calls do not add up; a test that
  // needs two edits makes the second on the returned string. The search text must be long enough
  // to pick the right control: "Left": 1 with "Top": 40 finds Box, whereas "Left": 1 with "Top": 2
  // finds Go.
  std::string Replace(std::string_view from, std::string_view to) const {
    std::string s(kGoodLayout);
    const auto at = s.find(from);
    // A search text that is not found is named here; the replace below then throws
    // std::out_of_range, so the test cannot go on with an unedited layout.
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  }

  // Picks the error texts out of the recorded calls in the order they were reported, leaving out
  // shows, hides, refreshes and the rest.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& c : widgets->calls) {
      if (c.op == Op::ReportError) out.push_back(c.text);
    }
    return out;
  }

  TApplication app;
  // Borrowed: the application owns the widget set and frees it at the end of a Run that had a main
  // window, after which this pointer must not be used.
  RecordingWidgetSet* widgets = nullptr;
};

TEST_F(ApplicationTest, BuildsFormAndBindsComponentsAndHandlersByName) {
  TProbeForm* form = nullptr;
  app.CreateForm(form);
  ASSERT_NE(form, nullptr);
  // The first form created becomes the main form.
  EXPECT_EQ(app.MainForm(), form);
  EXPECT_EQ(form->Name, "Probe");
  ASSERT_NE(form->Go, nullptr);
  ASSERT_NE(form->Box, nullptr);
  EXPECT_EQ(form->Go->Caption(), "go");
  EXPECT_EQ(form->FindComponent("Box"), form->Box);

  ASSERT_EQ(widgets->windows.size(), 1u);
  EXPECT_EQ(widgets->windows.at(form->WidgetHandle()).caption, "Probe");
  EXPECT_EQ(widgets->windows.at(form->WidgetHandle()).windowState, WindowState::Maximized);
  EXPECT_EQ(widgets->controls.at(form->Go->WidgetHandle()).desc.text, "go");

  // The click enters where a platform event would, by control handle, and has to be led from there
  // to the button and on to the method named in its OnClick.
  widgets->Click(form->Go->WidgetHandle());
  EXPECT_EQ(form->goClicks, 1);
  EXPECT_EQ(form->lastSender, form->Go);
  EXPECT_EQ(widgets->controls.at(form->Box->WidgetHandle()).text, "clicked");
  // A failing handler would still let Click return normally, so the absence of reports is checked
  // separately.
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(app.ExitCode(), 0);
}

TEST_F(ApplicationTest, WholeNumbersAreTakenByValueHoweverWritten) {
  // Each spelling has a whole value: 1e2 is 100, 0e55 is 0, 7.5e1 is 75 and 2500e-2 is 25, which
  // gives the rectangle {100, 0, 75, 25} expected below.
  std::string layout = Replace(R"("Left": 1, "Top": 2, "Width": 75, "Height": 25)",
                               R"("Left": 1e2, "Top": 0e55, "Width": 7.5e1, "Height": 2500e-2)");
  // 1.048576e6 is 1048576, exactly kMaxCoordinate, so the upper limit itself is accepted. Negative
  // zero counts as plain 0, not as a fraction or a negative number.
  const std::string box = R"("Left": 1, "Top": 40)";
  layout.replace(layout.find(box), box.size(), R"("Left": 1.048576e6, "Top": -0.0)");
  const std::string fail = R"("Left": 100, "Top": 2)";
  // The exponent is the lowest 64-bit signed integer, whose negation does not fit in the same
  // type. With only zero digits in front the value is 0 whatever the power.
  TProbeForm::layout = layout.replace(layout.find(fail), fail.size(),
                                      R"("Left": 1e2, "Top": 0.0e-9223372036854775808)");
  TProbeForm* form = nullptr;
  app.CreateForm(form);
  // On failure the first report is printed, guarded because a refusal without a report would leave
  // the list empty.
  ASSERT_NE(form, nullptr) << (Errors().empty() ? "" : Errors()[0]);
  EXPECT_EQ(widgets->controls.at(form->Go->WidgetHandle()).desc.bounds, (TRect{100, 0, 75, 25}));
  const TRect boxBounds = widgets->controls.at(form->Box->WidgetHandle()).desc.bounds;
  EXPECT_EQ(boxBounds.left, kMaxCoordinate);
  EXPECT_EQ(boxBounds.top, 0);
  EXPECT_EQ(widgets->controls.at(form->Fail->WidgetHandle()).desc.bounds.top, 0);
}

TEST_F(ApplicationTest, EscapesAreReadAsCharacters) {
  // An escaped backslash before "udc00" and a surrogate pair make no lone surrogate.
  TProbeForm::layout = Replace(R"("Caption": "go")", R"("Caption": "C:\\udc00 \"\ud83d\ude00")");
  TProbeForm* form = nullptr;
  app.CreateForm(form);
  ASSERT_NE(form, nullptr) << (Errors().empty() ? "" : Errors()[0]);
  EXPECT_EQ(form->Go->Caption(), "C:\\udc00 \"\U0001F600");
}

TEST_F(ApplicationTest, ControlsAreCreatedInTabOrderThenInStoredOrder) {
  struct Case {
    int go, fail, box;                 // their TabOrders
    std::vector<std::string> created;  // the order they are created in
  };
  // In the first case the orders 2, 0, 1 put Fail first, then Box, then Go. In the second Go and
  // Fail tie at 1 and must keep their stored order after Box, so an unstable sort could fail it.
  // The last repeats the stored order.
  for (const Case& c : {Case{2, 0, 1, {"Fail", "Box", "Go"}}, Case{1, 1, 0, {"Box", "Go", "Fail"}},
                        Case{0, 1, 2, {"Go", "Fail", "Box"}}}) {
    SCOPED_TRACE(c.created[0]);
    std::string layout(kGoodLayout);
    for (const auto& [name, order] : {std::pair{"go", c.go}, {"fail", c.fail}}) {
      // The caption is part of the search so that the right button's TabOrder is found. Just one
      // character is overwritten, which works while the stored TabOrder is a single digit.
      const std::string from = std::string("\"Caption\": \"") + name + "\", \"TabOrder\": ";
      layout.replace(layout.find(from) + from.size(), 1, std::to_string(order));
    }
    // The closing brace singles out Box: the TabOrder of the two buttons is followed by a comma
    // and OnClick, even when one of them has just been set to 2.
    const std::string box = "\"TabOrder\": 2}";
    layout.replace(layout.find(box), box.size(), "\"TabOrder\": " + std::to_string(c.box) + "}");
    TProbeForm::layout = layout;
    // A new application for each case, so that the form is again the first one and its record
    // holds no controls but its own.
    TApplication fresh;
    RecordingWidgetSet* recorded = &tests::StartOnRecording(fresh);
    TProbeForm* form = nullptr;
    fresh.CreateForm(form);
    ASSERT_NE(form, nullptr);
    std::vector<std::string> created;
    for (const auto& [handle, control] : recorded->controls) {  // handles grow as made
      created.push_back(handle == form->Go->WidgetHandle()     ? "Go"
                        : handle == form->Fail->WidgetHandle() ? "Fail"
                                                               : "Box");
    }
    EXPECT_EQ(created, c.created);
  }
}

TEST_F(ApplicationTest, ScalesToTheScreenPpiOnlyWhenScaled) {
  struct Case {
    bool scaled;
    // At 144 the factor is 144 / 96 = 1.5, so 300 by 200 becomes 450 by 300. The window's Left and
    // Top stay at 10 and 20 in both cases; only its size is scaled.
    TRect window;
    // Unlike the window's, a control's position is scaled too: 1.5 becomes 2 and 2 becomes 3. The
    // width of 112.5 ends as 112 but the height of 37.5 as 38, so rounding each number half up
    // would not give this rectangle.
    TRect go;
  };
  // Fonts follow the screen either way; the layout only when Scaled is on.
  for (const Case& c : {Case{true, {10, 20, 450, 300}, {2, 3, 112, 38}},
                        Case{false, {10, 20, 300, 200}, {1, 2, 75, 25}}}) {
    SCOPED_TRACE(c.scaled);
    TApplication fresh;
    fresh.Scaled = c.scaled;
    RecordingWidgetSet* recorded = &tests::StartOnRecording(fresh, 144);
    TProbeForm* form = nullptr;
    fresh.CreateForm(form);
    ASSERT_NE(form, nullptr);
    // The form reports the screen's resolution even when its layout was left unscaled.
    EXPECT_EQ(form->PixelsPerInch(), 144);
    EXPECT_EQ(recorded->windows.at(form->WidgetHandle()).bounds, c.window);
    EXPECT_EQ(recorded->windows.at(form->WidgetHandle()).fontPixels, 18);
    EXPECT_EQ(recorded->controls.at(form->Go->WidgetHandle()).desc.bounds, c.go);
  }
}

TEST_F(ApplicationTest, FailureInHandlerIsReportedAndTheLoopGoesOn) {
  TProbeForm* form = nullptr;
  app.CreateForm(form);
  ASSERT_NE(form, nullptr);
  // Click must return normally although the handler throws; an exception that got through would
  // end the test here.
  widgets->Click(form->Fail->WidgetHandle());
  EXPECT_EQ(Errors(), std::vector<std::string>{"FailClick: disk on fire"});
  EXPECT_EQ(widgets->calls.back().owner, form->WidgetHandle()) << "shown over the main window";
  // A second click on another button shows that events are still delivered after the failure, and
  // the exit code below shows that a handler's failure does not count as a failed start.
  widgets->Click(form->Go->WidgetHandle());
  EXPECT_EQ(form->goClicks, 1);
  EXPECT_EQ(app.ExitCode(), 0);
}

TEST_F(ApplicationTest, DerivedFormWithoutStoredLayoutIsBuiltOnlyWhenNotRequired) {
  for (const bool required : {true, false}) {
    SCOPED_TRACE(required);
    // The flag is program-wide and is consulted while a form is created, so it is set before
    // CreateForm.
    RequireDerivedFormResource = required;
    TApplication fresh;
    RecordingWidgetSet* recorded = &tests::StartOnRecording(fresh);
    TNoLayoutForm* form = nullptr;
    fresh.CreateForm(form);
    if (!required) {
      EXPECT_NE(form, nullptr);
      EXPECT_EQ(fresh.ExitCode(), 0);
      continue;
    }
    EXPECT_EQ(form, nullptr);
    ASSERT_EQ(recorded->calls.size(), 1u);
    EXPECT_EQ(recorded->calls[0].text,
              "cannot create the main window: form class TNoLayoutForm: no stored layout");
    EXPECT_EQ(recorded->calls[0].owner, std::nullopt) << "there is no main window to show it over";
    // Failing to create the main form marks the whole run as failed, whereas a later form's
    // failure leaves the exit code at 0.
    EXPECT_NE(fresh.ExitCode(), 0);
    fresh.Run();  // returns at once: there is no main window
    // The record is still read after Run. That holds because Run returns early here, before the
    // point where it would free the widget set.
    EXPECT_TRUE(recorded->windows.empty());
  }
}

TEST_F(ApplicationTest, RefusedSecondFormIsNamedAndTheMainWindowRunsOn) {
  TProbeForm* main = nullptr;
  app.CreateForm(main);
  ASSERT_NE(main, nullptr);
  // The refusal expected here depends on RequireDerivedFormResource being true when the test
  // starts, since the form has no layout of its own.
  TNoLayoutForm* second = nullptr;
  app.CreateForm(second);
  EXPECT_EQ(second, nullptr);
  // The text opens differently from that for a failed main window: it names the class, and the
  // application carries on with the form it already has.
  EXPECT_EQ(Errors(), std::vector<std::string>{"cannot create the form TNoLayoutForm: form class "
                                               "TNoLayoutForm: no stored layout"});
  EXPECT_EQ(app.ExitCode(), 0);
  EXPECT_EQ(app.MainForm(), main);
  EXPECT_EQ(widgets->windows.size(), 1u);
}

// A recording widget set that fails to make the second control of any window but the first,
// as the Win32 set does when CreateWindowEx fails.
class FailingSecondControl : public RecordingWidgetSet {
 public:
  ControlHandle NewControl(WindowHandle window, const ControlDesc& desc) override {
    // Window handles start at 0, so handle 0 is the main window, and the short circuit keeps its
    // controls out of the count. On the next window the first control takes the count to 1 and is
    // made; the second takes it to 2 and throws.
    if (window != WindowHandle{0} && ++madeOnLater_ == 2) {
      throw std::runtime_error("no more windows");
    }
    return RecordingWidgetSet::NewControl(window, desc);
  }
  // Reports a click on `control`, whether it still exists or not.
  void ReportClick(ControlHandle control) { events_->Clicked(control); }

 private:
  // Counts over all later windows together and is not reset, so one object fails once and then
  // makes controls again.
  int madeOnLater_ = 0;
};

TEST_F(ApplicationTest, FormFailingPartwayLeavesNothingOfItBehind) {
  TApplication fresh;
  auto owned = std::make_unique<FailingSecondControl>();
  // The reference is taken before the move, which leaves the unique_ptr empty; the object itself
  // stays where it is, now owned by the application.
  FailingSecondControl& failing = *owned;
  fresh.Initialize(std::move(owned));
  TProbeForm* main = nullptr;
  fresh.CreateForm(main);
  ASSERT_NE(main, nullptr);
  // The second form's first control ("Go") is made; its second fails.
  const ControlHandle made{static_cast<std::uint32_t>(failing.controls.size())};
  TProbeForm* second = nullptr;
  fresh.CreateForm(second);
  EXPECT_EQ(second, nullptr);
  ASSERT_FALSE(failing.calls.empty());
  // The report is the last call recorded, so the unfinished form's window has been deleted before
  // the user is told.
  EXPECT_EQ(failing.calls.back().text, "cannot create the form TProbeForm: no more windows");
  EXPECT_EQ(failing.windows.size(), 1u) << "the failed form's window is deleted";
  // The three left are the main form's own Go, Fail and Box.
  EXPECT_EQ(failing.controls.size(), 3u) << "with the control made on it";
  // A click the widget set reports for that control leads nowhere (it once reached the
  // freed button: a use after free, which the sanitizer build shows).
  failing.ReportClick(made);
  // The main form has a Go button of the same class and name, so this also shows that the stale
  // click was not led to that one.
  EXPECT_EQ(main->goClicks, 0);
  EXPECT_EQ(fresh.MainForm(), main);
}

// A recording widget set that leaves its record behind when the application frees it.
class KeptRecording : public RecordingWidgetSet {
 public:
  // Keeps a reference, so the vector must outlive the widget set.
  explicit KeptRecording(std::vector<Call>& kept) : kept_(kept) {}
  // The base class's calls still exist while this body runs, which makes it the last moment at
  // which they can be copied out.
  ~KeptRecording() override { kept_ = calls; }

 private:
  std::vector<Call>& kept_;
};

TEST_F(ApplicationTest, RunShowsTheMainWindowThenFreesTheWindowsAndTheWidgetSet) {
  // Declared before the application, and so destroyed after it, because the widget set writes here
  // from its destructor.
  std::vector<RecordingWidgetSet::Call> kept;
  TApplication fresh;
  fresh.Initialize(std::make_unique<KeptRecording>(kept));
  TProbeForm* form = nullptr;
  fresh.CreateForm(form);
  ASSERT_NE(form, nullptr);
  // The handle is copied now because Run frees the form, and the pointer must not be followed
  // after that.
  const WindowHandle window = form->WidgetHandle();
  fresh.Run();
  EXPECT_EQ(fresh.Widgets(), nullptr);
  EXPECT_EQ(fresh.MainForm(), nullptr);
  // Exactly two calls: building the window and its controls is not recorded as calls, so the list
  // begins with the show. The fields not named in the expected values keep their defaults and are
  // compared as well.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0], (RecordingWidgetSet::Call{.op = Op::ShowWindow, .window = window}));
  EXPECT_EQ(kept[1], (RecordingWidgetSet::Call{.op = Op::DeleteWindow, .window = window}));
}

TEST_F(ApplicationTest, ClosingTheMainWindowEndsTheLoopAndAnyOtherWindowIsHidden) {
  // Lets TNoLayoutForm be created without a stored layout, as a plain second window to close.
  RequireDerivedFormResource = false;
  TProbeForm* main = nullptr;
  app.CreateForm(main);
  TNoLayoutForm* other = nullptr;
  app.CreateForm(other);
  ASSERT_NE(main, nullptr);
  ASSERT_NE(other, nullptr);
  // Cleared so that the counts and indexes below cover the two closes and nothing from the
  // building.
  widgets->calls.clear();

  widgets->Close(other->WidgetHandle());
  ASSERT_EQ(widgets->calls.size(), 1u);
  EXPECT_EQ(widgets->calls[0].op, Op::HideWindow);
  EXPECT_EQ(widgets->calls[0].window, other->WidgetHandle());
  EXPECT_EQ(widgets->windows.size(), 2u) << "hidden, not freed: Form2 still names it";

  widgets->Close(main->WidgetHandle());
  ASSERT_EQ(widgets->calls.size(), 2u);
  // Closing the main window asks the loop to end and does nothing more at this point; the windows
  // are deleted later, when Run finishes.
  EXPECT_EQ(widgets->calls[1].op, Op::Quit);
}

TEST_F(ApplicationTest, LiveProperties) {
  TProbeForm* form = nullptr;
  app.CreateForm(form);
  ASSERT_NE(form, nullptr);
  // Each setter is checked on both sides, the value the object gives back and the one the widget
  // set received, since either could be updated without the other. The record keeps a control's
  // current text in text, while its current bounds are in desc.bounds.
  form->Go->SetCaption("again");
  form->SetCaption("Probe 2");
  form->Box->SetBounds(5, 6, 70, 30);
  EXPECT_EQ(form->Go->Caption(), "again");
  EXPECT_EQ(widgets->controls.at(form->Go->WidgetHandle()).text, "again");
  EXPECT_EQ(form->Caption(), "Probe 2");
  EXPECT_EQ(widgets->windows.at(form->WidgetHandle()).caption, "Probe 2");
  EXPECT_EQ(form->Box->BoundsRect(), (TRect{5, 6, 70, 30}));
  EXPECT_EQ(widgets->controls.at(form->Box->WidgetHandle()).desc.bounds, (TRect{5, 6, 70, 30}));
  // Read-only once built: the layout's values.
  EXPECT_EQ(form->Color(), clWhite);
  EXPECT_EQ(form->Box->TabOrder(), 2);
  // A negative size set later is none, on the control and on the widget set alike.
  form->Box->SetBounds(5, 6, -70, -1);
  // Only the size is raised to zero; the position 5, 6 is kept. A negative size in a stored layout
  // is treated differently: the layout is refused.
  EXPECT_EQ(form->Box->BoundsRect(), (TRect{5, 6, 0, 0}));
  EXPECT_EQ(widgets->controls.at(form->Box->WidgetHandle()).desc.bounds, (TRect{5, 6, 0, 0}));
}

TEST_F(ApplicationTest, ColourAndAccessibleNameComeFromTheLayout) {
  std::string layout = Replace(R"("Color": "clWhite")", R"("Color": "clBlue")");
  // Text and TabOrder together occur only in Box, so the new property is put on the edit box, just
  // before its closing brace.
  const std::string box = R"("Text": "", "TabOrder": 2)";
  layout.replace(layout.find(box), box.size(), box + R"(, "AccessibleName": "tally")");
  TProbeForm::layout = layout;
  TProbeForm* form = nullptr;
  app.CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Color(), clBlue);
  EXPECT_EQ(widgets->windows.at(form->WidgetHandle()).color, clBlue);
  EXPECT_EQ(form->Box->AccessibleName(), "tally");
  EXPECT_EQ(widgets->controls.at(form->Box->WidgetHandle()).desc.accessibleName, "tally");
  EXPECT_EQ(form->Go->AccessibleName(), "") << "none stored: the platform's own (its caption)";
}

// Works on the widget set alone, with no application or fixture, so the exceptions reach the test
// directly instead of becoming reports.
TEST(RecordingWidgetSetTest, UnknownAndStaleHandlesAreRefused) {
  RecordingWidgetSet widgets;
  const WindowHandle window = widgets.NewWindow({});
  const ControlHandle box = widgets.NewControl(window, {.kind = ControlKind::Edit});
  // One window and one control exist, so 7 and 70 were never handed out. A handle can be spelled
  // with any number, so the check has to come when it is used.
  EXPECT_THROW(widgets.PaintText(WindowHandle{7}, 0, 0, "#", {}, clWhite), UnknownHandle);
  EXPECT_THROW(widgets.SetControlText(ControlHandle{70}, "x"), UnknownHandle);
  // The same call succeeds while the window exists, so the refusal at the end comes from the
  // deletion and not from a bad handle.
  widgets.SetControlText(box, "x");
  widgets.DeleteWindow(window);
  EXPECT_THROW(widgets.RefreshWindow(window), UnknownHandle);
  EXPECT_THROW(widgets.SetControlText(box, "x"), UnknownHandle) << "gone with its window";
}

// Each row breaks the good layout in one place and gives the message expected for it. A refusal
// must yield one report, no form, no window and a nonzero exit code, so the layout has to be
// checked completely before anything native is made.
TEST_F(ApplicationTest, RefusesBadLayoutsNamingFormComponentAndFault) {
  struct Case {
    std::string layout;
    // Holds the text after the common prefix. A message that ends in "does not parse: " stands for
    // its beginning only, because the parser's own words follow.
    std::string message;
  };
  const std::string prefix = "cannot create the main window: ";
  // Faults in the text itself are named by their byte.
  const auto at = [](const std::string& layout, std::string_view what) {
    // Offsets count from 0 over the whole text. The last occurrence is used, so the piece searched
    // for must not appear again after the fault. In the row that ends in "(at byte 10)" the ten
    // bytes before the escape are the brace, the quoted name, the colon, the space and the opening
    // quote.
    return "(at byte " + std::to_string(layout.rfind(what)) + ")";
  };
  const std::string parseFault = "form class TProbeForm: stored layout does not parse: ";
  // Numbers beyond a double are refused where the parser meets them, as far as it has read
  // the names of the form and the control they are in.
  const auto beyond = [&](const std::string& layout, const std::string& where,
                          const std::string& property, std::string_view number) {
    // The number is quoted through Shown, which shortens long input, but it is searched for in
    // full, so the offset stays exact even for the number of 401 digits.
    return where + ": property \"" + property + "\" is out of range: " + gui::Shown(number) + " " +
           at(layout, number);
  };
  const std::string form = "form Probe (TProbeForm)";
  // The whole run 1e999e5 is quoted in the message, not just the part up to the second e.
  const std::string tooBig = Replace(R"("Left": 100)", R"("Left": 1e999e5)");
  // A 1 and 400 zeros: too large for a double, whose limit is near 1.8e308, although it is written
  // without an exponent.
  const std::string longNumber = Replace(R"("Left": 100)", "\"Left\": 1" + std::string(400, '0'));
  const std::string leftBeyond = Replace(R"("Left": 1, "Top": 40)", R"("Left": 1e999, "Top": 40)");
  const std::string negativeBeyond = Replace(R"("Left": 10,)", R"("Left": -1e999,)");
  // The number comes before the control's Name, so the message can only give the position in the
  // array: "control 2", counted from 0.
  const std::string beforeName = Replace(R"("Name": "Box", "Kind": "TEdit", "Left": 1)",
                                         R"("Left": 1e400, "Name": "Box", "Kind": "TEdit")");
  // Here the form's own name has not been read yet either, so the message falls back on the class
  // being created, "form class TProbeForm".
  const std::string beforeFormName =
      Replace(R"("Name": "Probe", "Class": "TProbeForm",)", R"("Left": 1e400, "Name": "Probe",)");
  // The digits are zero, yet with an exponent of 400 this is expected to be refused as out of
  // range, while 0e55 is accepted as 0 in the test of whole numbers above.
  const std::string zeroBeyond =
      Replace(R"("Left": 100, "Top": 2)", R"("Left": 100, "Top": 0e400)");
  // X is not a property of a button, but the range fault is met during parsing and is reported
  // before property names are checked.
  const std::string unknownBeyond = Replace(R"("Left": 100)", R"("Left": 100, "X": 1e999)");
  // The number stands in the array but in no control, so the message names the form and the
  // property "Controls".
  const std::string inControls = Replace(R"("Controls": [)", R"("Controls": [1e999, )");
  // Inside a nested object the nearest key is named, "a" rather than "Caption", while the
  // component is still Go.
  const std::string inCaption = Replace(R"("Caption": "go")", R"("Caption": {"a": 1e400})");
  // An array has no keys, so the property that holds it is named.
  const std::string inArray = Replace(R"("Left": 100)", R"("Left": [1e999])");
  const std::string asKind = Replace(R"("Kind": "TEdit")", R"("Kind": -1e400)");
  // The length is given because a constructor taking only the pointer would stop at the leading
  // NUL. The text before it is a complete layout, so this shows that reading does not end there.
  const std::string trailingNul = std::string(kGoodLayout) + std::string("\0 not JSON {{{", 14);
  const std::string innerNul =
      Replace(R"("Caption": "go")", std::string("\"Caption\": \"g\0o\"", 15));
  // The first two escapes form a valid pair and must be used up together, so that the third is
  // seen as a low half without a partner.
  const std::string lowAfterPair =
      Replace(R"("Caption": "go")", R"("Caption": "\ud83d\ude00 \udc00")");
  // The message repeats the hexadecimal digits in the case they were written in.
  const std::string lowInName = Replace(R"("Name": "Box")", R"("Name": "\uDFFF")");
  // A high half followed by an ordinary character; the next row follows it with an escape that is
  // not a low half.
  const std::string highAlone = Replace(R"("Caption": "go")", R"("Caption": "\ud800x")");
  const std::string highThenOther = Replace(R"("Caption": "go")", R"("Caption": "\udbff\u0041")");
  // Both halves are present but in the wrong order, so they do not pair; the first one is
  // reported.
  const std::string lowThenHigh = Replace(R"("Caption": "go")", R"("Caption": "\udc00\ud800")");
  const std::string lastNul = std::string(kGoodLayout) + '\0';
  // Two faults in one control: the surrogate, which stands first in the text, is the one named and
  // not the number after it.
  const std::string lowThenBeyond =
      Replace(R"("Caption": "go")", R"("Caption": "\udc00\udc01", "Left": 1e999)");
  // The escaped quote does not end the caption. A scan that took it for the end would lose track
  // of what is inside a string before it reached the bad escape.
  const std::string afterQuote =
      Replace(R"("Caption": "go")", R"("Caption": "a\"b", "AccessibleName": "\uDC00")");
  // Of the three backslashes the first two make one escaped backslash and the third begins the
  // escape, so the offset points at the third.
  const std::string afterBackslash = Replace(R"("Caption": "go")", R"("Caption": "\\\udc01")");
  // Range is judged before wholeness: 1048576.5 as Left and -0.5 as Width are out of range, while
  // 2.5 as TabOrder is not a whole number. Wholeness is judged on the digits as written, since
  // 200.00000000000000000001 would round to 200 as a double. Quoted values are cut after 40
  // characters: "cl" and 38 of the W's, or a bracket, nineteen times "1," and a last 1, then an
  // ellipsis. Control characters in names are shown as \x00 and \x0A.
  const Case cases[] = {
      {"{\"Name\": ", "form class TProbeForm: stored layout does not parse: "},
      {"{\"Name\": \"" + std::string(300000, 'x'),
       "form class TProbeForm: stored layout does not parse: "},
      {"{\"Name\": \"\xE0", "form class TProbeForm: stored layout does not parse: "},  // cut short
      {"[1, 2]", "form class TProbeForm: stored layout must be an object, got array"},
      {R"("Name")", "form class TProbeForm: stored layout must be an object, got string"},
      {Replace(R"("OnClick": "GoClick")", R"("OnClick": "GoClik")"),
       "form Probe (TProbeForm), component Go: OnClick names GoClik, which TProbeForm does not "
       "have"},
      {Replace(R"("Width": 75, "Height": 25,
     "Caption": "go")",
               R"("Height": 25,
     "Caption": "go")"),
       "form Probe (TProbeForm), component Go: missing property \"Width\""},
      {Replace(R"("Caption": "Probe",)", ""),
       "form Probe (TProbeForm): missing property \"Caption\""},
      {Replace(R"("Left": 100)", R"("Left": "100")"),
       "form Probe (TProbeForm), component Fail: property \"Left\" must be a whole number, got "
       "string \"100\""},
      {Replace(R"("TabOrder": 2)", R"("TabOrder": 2.5)"),
       "form Probe (TProbeForm), component Box: property \"TabOrder\" must be a whole number, got "
       "number 2.5"},
      {Replace(R"("Color": "clWhite")", R"("Color": "clMauve")"),
       "form Probe (TProbeForm): property \"Color\" has unknown value \"clMauve\""},
      {Replace(R"("Kind": "TEdit")", R"("Kind": "TMemo")"),
       "form Probe (TProbeForm), component Box: property \"Kind\" has unknown value \"TMemo\""},
      {Replace(R"("Class": "TProbeForm")", R"("Class": "TOther")"),
       "form Probe (TProbeForm): stored layout is for class TOther"},
      {Replace(R"("Name": "Box")", R"("Name": "Bx")"),
       "form Probe (TProbeForm), component Bx: TProbeForm declares no such component"},
      {Replace(R"("Kind": "TEdit", "Left": 1, "Top": 40, "Width": 80, "Height": 23,
     "Text": "")",
               R"("Kind": "TButton", "Left": 1, "Top": 40, "Width": 80, "Height": 23,
     "Caption": "box")"),
       "form Probe (TProbeForm), component Box: the field of TProbeForm is of another kind"},
      {Replace(R"("Text": "")", R"("Text": "", "OnClick": "GoClick")"),
       "form Probe (TProbeForm), component Box: a TEdit has no property \"OnClick\""},
      // A property the component's kind lacks, misspelt or another's.
      {Replace(R"("Color": "clWhite")", R"("Colour": "clWhite")"),
       "form Probe (TProbeForm): a form has no property \"Colour\""},
      {Replace(R"("Left": 100)", R"("Lfet": 100)"),
       "form Probe (TProbeForm), component Fail: a TButton has no property \"Lfet\""},
      {Replace(R"("Text": "")", R"("Text": "", "Caption": "box")"),
       "form Probe (TProbeForm), component Box: a TEdit has no property \"Caption\""},
      {Replace(R"("Caption": "go",)", R"("Caption": "go", "Text": "go",)"),
       "form Probe (TProbeForm), component Go: a TButton has no property \"Text\""},
      {Replace(R"("Name": "Probe",)", R"("Name": "Probe", "AccessibleName": "x",)"),
       "form Probe (TProbeForm): a form has no property \"AccessibleName\""},
      {Replace(R"("Name": "Box")", R"("Name": "Go")"),
       "form Probe (TProbeForm): component Go appears twice"},
      {Replace(R"("Left": 1, "Top": 40)", R"("Left": 1e30, "Top": 40)"),
       "form Probe (TProbeForm), component Box: property \"Left\" is out of range: 1e30"},
      {Replace(R"("Left": 1, "Top": 40)", R"("Left": 1e20, "Top": 40)"),
       "form Probe (TProbeForm), component Box: property \"Left\" is out of range: 1e20"},
      {Replace(R"("Left": 1, "Top": 40)", R"("Left": 1.5e6, "Top": 40)"),
       "form Probe (TProbeForm), component Box: property \"Left\" is out of range: 1.5e6"},
      {Replace(R"("Left": 1, "Top": 40)", R"("Left": -2.5e6, "Top": 40)"),
       "form Probe (TProbeForm), component Box: property \"Left\" is out of range: -2.5e6"},
      {Replace(R"("Left": 1, "Top": 40)", R"("Left": 1048576.5, "Top": 40)"),
       "form Probe (TProbeForm), component Box: property \"Left\" is out of range: 1048576.5"},
      {Replace(R"("Left": 1, "Top": 40)", R"("Left": -1048577, "Top": 40)"),
       "form Probe (TProbeForm), component Box: property \"Left\" is out of range: -1048577"},
      {Replace(R"("Width": 80)", R"("Width": -0.5)"),
       "form Probe (TProbeForm), component Box: property \"Width\" is out of range: -0.5"},
      {Replace(R"("Left": 1, "Top": 40)", R"("Left": 1e-99999999999999999999, "Top": 40)"),
       "form Probe (TProbeForm), component Box: property \"Left\" must be a whole number, got "
       "number 1e-99999999999999999999"},
      {Replace(R"("Left": 1, "Top": 40)", R"("Left": 1.25e1, "Top": 40)"),
       "form Probe (TProbeForm), component Box: property \"Left\" must be a whole number, got "
       "number 1.25e1"},
      {Replace(R"("Left": 100)", R"("Left": 18446744073709551616)"),
       "form Probe (TProbeForm), component Fail: property \"Left\" is out of range: "
       "18446744073709551616"},
      {Replace(R"("Left": 100)", R"("Left": -9223372036854775809)"),
       "form Probe (TProbeForm), component Fail: property \"Left\" is out of range: "
       "-9223372036854775809"},
      {longNumber,
       beyond(longNumber, form + ", component Fail", "Left", "1" + std::string(400, '0'))},
      {Replace(R"("Left": 10,)", R"("Left": 10, "Left": "x",)"),
       "form Probe (TProbeForm): property \"Left\" is given twice"},
      {Replace(R"("Color": "clWhite",)", R"("Color": "clWhite", "Color": "clBlue",)"),
       "form Probe (TProbeForm): property \"Color\" is given twice"},
      {Replace(R"("Left": 100, "Top": 2)", R"("Left": 100, "Top": 2, "Top": 3)"),
       "form Probe (TProbeForm), component Fail: property \"Top\" is given twice"},
      {Replace(R"("Left": 100, "Top": 2)", R"("Left": 100, "Top": 2, "OnClick": "GoClick")"),
       "form Probe (TProbeForm), component Fail: property \"OnClick\" is given twice"},
      {Replace(R"("Name": "Box")", R"("Name": "Box", "Name": "Box")"),
       "form Probe (TProbeForm), control 2: property \"Name\" is given twice"},
      {Replace(R"("Name": "Probe",)", R"("Name": "Probe", "Name": "Probe",)"),
       "form class TProbeForm: property \"Name\" is given twice"},
      {Replace(R"("Text": "", "TabOrder": 2)", R"("Text": "")"),
       "form Probe (TProbeForm), component Box: missing property \"TabOrder\""},
      {Replace(R"("Caption": "fail", )", ""),
       "form Probe (TProbeForm), component Fail: missing property \"Caption\""},
      {Replace(R"("Height": 23)", R"("Height": -23)"),
       "form Probe (TProbeForm), component Box: property \"Height\" is out of range: -23"},
      {Replace(R"("Kind": "TEdit")", R"("Kind": "TEditor")"),
       "form Probe (TProbeForm), component Box: property \"Kind\" has unknown value \"TEditor\""},
      {Replace(R"("Kind": "TEdit")", R"("Kind": "TEdi")"),
       "form Probe (TProbeForm), component Box: property \"Kind\" has unknown value \"TEdi\""},
      {Replace(R"("Left": 1, "Top": 40)", R"("Left": 99999999999, "Top": 40)"),
       "form Probe (TProbeForm), component Box: property \"Left\" is out of range: 99999999999"},
      {Replace(R"(,
    {"Name": "Box", "Kind": "TEdit", "Left": 1, "Top": 40, "Width": 80, "Height": 23,
     "Text": "", "TabOrder": 2})",
               ""),
       "form Probe (TProbeForm), component Box: declared by TProbeForm but missing from the "
       "stored layout"},
      {std::string(kGoodLayout.substr(0, kGoodLayout.find("\"Controls\""))) +
           R"("Controls": {"Go": 1}})",
       "form Probe (TProbeForm): \"Controls\" must be an array, got object"},
      {Replace(R"("Controls": [)", R"("Controls": [7, )"),
       "form Probe (TProbeForm): control 0 must be an object, got number"},
      {leftBeyond, beyond(leftBeyond, form + ", component Box", "Left", "1e999")},
      {negativeBeyond, beyond(negativeBeyond, form, "Left", "-1e999")},
      {beforeName, beyond(beforeName, form + ", control 2", "Left", "1e400")},
      {beforeFormName, beyond(beforeFormName, "form class TProbeForm", "Left", "1e400")},
      {zeroBeyond, beyond(zeroBeyond, form + ", component Fail", "Top", "0e400")},
      {unknownBeyond, beyond(unknownBeyond, form + ", component Fail", "X", "1e999")},
      {"1e999", parseFault + "Number too big to be stored in double. (at byte 0)"},
      {inControls, beyond(inControls, form, "Controls", "1e999")},
      {inCaption, beyond(inCaption, form + ", component Go", "a", "1e400")},
      {inArray, beyond(inArray, form + ", component Fail", "Left", "1e999")},
      {asKind, beyond(asKind, form + ", component Box", "Kind", "-1e400")},
      {tooBig, beyond(tooBig, form + ", component Fail", "Left", "1e999e5")},
      {Replace(R"("Caption": "go")", R"("Caption": null)"),
       "form Probe (TProbeForm), component Go: property \"Caption\" must be a string, got null"},
      // The whole text is read.
      {trailingNul, parseFault + "a NUL character " + at(trailingNul, std::string(1, '\0'))},
      {innerNul, parseFault + "a NUL character " + at(innerNul, std::string(1, '\0'))},
      // Escapes that make no character.
      {lowAfterPair, parseFault + "lone surrogate \\udc00 " + at(lowAfterPair, "\\udc00")},
      {lowInName, parseFault + "lone surrogate \\uDFFF " + at(lowInName, "\\uDFFF")},
      {highAlone, parseFault + "lone surrogate \\ud800 " + at(highAlone, "\\ud800")},
      {highThenOther, parseFault + "lone surrogate \\udbff " + at(highThenOther, "\\udbff")},
      {lowThenHigh, parseFault + "lone surrogate \\udc00 " + at(lowThenHigh, "\\udc00")},
      {lowThenBeyond, parseFault + "lone surrogate \\udc00 " + at(lowThenBeyond, "\\udc00")},
      {afterQuote, parseFault + "lone surrogate \\uDC00 " + at(afterQuote, "\\uDC00")},
      {afterBackslash, parseFault + "lone surrogate \\udc01 " + at(afterBackslash, "\\udc01")},
      {R"({"Name": "\udbff\ud83d\ude)", parseFault + "lone surrogate \\udbff (at byte 10)"},
      {lastNul, parseFault + "a NUL character " + at(lastNul, std::string(1, '\0'))},
      // No number, however far its power goes, is taken for a whole one it is not.
      {Replace(R"("Left": 1, "Top": 40)", R"("Left": 1.5e-9223372036854775808, "Top": 40)"),
       "form Probe (TProbeForm), component Box: property \"Left\" must be a whole number, got "
       "number 1.5e-9223372036854775808"},
      {Replace(R"("Width": 80)", R"("Width": 1.55e-9223372036854775807)"),
       "form Probe (TProbeForm), component Box: property \"Width\" must be a whole number, got "
       "number 1.55e-9223372036854775807"},
      {Replace(R"("ClientHeight": 200)", R"("ClientHeight": 200.00000000000000000001)"),
       "form Probe (TProbeForm): property \"ClientHeight\" must be a whole number, got number "
       "200.00000000000000000001"},
      {Replace(R"("TabOrder": 2)", R"("TabOrder": 1.99999999999999999999e0)"),
       "form Probe (TProbeForm), component Box: property \"TabOrder\" must be a whole number, got "
       "number 1.99999999999999999999e0"},
      {Replace(R"("Left": 100)", R"("Left": 18446744073709551615)"),
       "form Probe (TProbeForm), component Fail: property \"Left\" is out of range: "
       "18446744073709551615"},
      {Replace(R"("Left": 100)", R"("Left": 18446744073709551000)"),
       "form Probe (TProbeForm), component Fail: property \"Left\" is out of range: "
       "18446744073709551000"},
      {Replace(R"("Left": 100)", R"("Left": 9223372036854775808)"),
       "form Probe (TProbeForm), component Fail: property \"Left\" is out of range: "
       "9223372036854775808"},
      {Replace(R"("Width": 75, "Height": 25,
     "Caption": "go")",
               R"("Width": -5, "Height": 25,
     "Caption": "go")"),
       "form Probe (TProbeForm), component Go: property \"Width\" is out of range: -5"},
      {Replace(R"("ClientHeight": 200)", R"("ClientHeight": -1)"),
       "form Probe (TProbeForm): property \"ClientHeight\" is out of range: -1"},
      {Replace(R"("Color": "clWhite")", R"("Color": "cl)" + std::string(300, 'W') + "\""),
       "form Probe (TProbeForm): property \"Color\" has unknown value \"cl" + std::string(38, 'W') +
           "\u2026\""},
      {Replace(R"("Left": 100)", "\"Left\": [" + Repeat("1,", 500) + "1]"),
       "form Probe (TProbeForm), component Fail: property \"Left\" must be a whole number, got "
       "array [" +
           Repeat("1,", 19) + "1\u2026"},
      {Replace(R"("Left": 100)", "\"Left\": " + Repeat("[", 100000) + Repeat("]", 100000)),
       "form Probe (TProbeForm), component Fail: property \"Left\" must be a whole number, got "
       "array " +
           Repeat("[", 40) + "\u2026"},
      {Replace(R"("Name": "Box")", R"("Name": "B\u0000\nx")"),
       "form Probe (TProbeForm), component B\\x00\\x0Ax: TProbeForm declares no such component"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Exit code, main form and recorded calls belong to one application, so each row gets its own
    // and cannot pass on what an earlier row left.
    TApplication fresh;
    RecordingWidgetSet* recorded = &tests::StartOnRecording(fresh);
    TProbeForm::layout = c.layout;
    TProbeForm* form = nullptr;
    fresh.CreateForm(form);
    EXPECT_EQ(form, nullptr);
    EXPECT_NE(fresh.ExitCode(), 0);
    EXPECT_TRUE(recorded->windows.empty()) << "a refused layout must create no window";
    ASSERT_EQ(recorded->calls.size(), 1u);
    // A fault the parser words itself is checked as far as its offset.
    const std::string& said = recorded->calls[0].text;
    if (c.message.ends_with("does not parse: ")) {
      // rfind with position 0 looks only at the start, so this is a test that the message begins
      // with the expected text.
      EXPECT_EQ(said.rfind(prefix + c.message, 0), 0u) << said;
    } else {
      EXPECT_EQ(said, prefix + c.message);
    }
    // The limit is in bytes and includes the prefix. It matters most for the rows with 300000
    // letters and with 100000 nested brackets, whose text must not be carried into the message.
    EXPECT_LE(recorded->calls[0].text.size(), 400u) << "quoted input is cut short";
  }
}

}  // namespace
}  // namespace gui
