// The widget-set contract: the main window built from its stored layout, scaled, and the
// immediate opaque painting the game relies on, checked on real pixels.
#include "tests/gui/widgetset_contract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <utility>
#include <vector>

#include "app/form1.h"
#include "game/field.h"
#include "gui/application.h"
#include "gui/scaling.h"
#include "tests/support/form1_bounds.h"
#include "tests/support/program_state.h"

namespace gui {
void PrintTo(const TColor& c, std::ostream* os) {
  *os << "rgb(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}
}  // namespace gui

namespace gui::contract {
namespace {

constexpr TColor kRed{255, 0, 0};

struct Box {
  int left, top, right, bottom;  // right and bottom exclusive
  friend bool operator==(const Box&, const Box&) = default;
  friend void PrintTo(const Box& b, std::ostream* os) {
    *os << "[" << b.left << ", " << b.top << ") to (" << b.right << ", " << b.bottom << ")";
  }
};

// The smallest box holding every pixel that keep(x, y, colour) accepts, if any.
template <class Keep>
std::optional<Box> BoundsOf(const Pixels& p, Keep keep) {
  std::optional<Box> box;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      if (!keep(x, y, p.At(x, y))) continue;
      if (!box) {
        box = Box{x, y, x + 1, y + 1};
      } else {
        box->left = std::min(box->left, x);
        box->top = std::min(box->top, y);
        box->right = std::max(box->right, x + 1);
        box->bottom = std::max(box->bottom, y + 1);
      }
    }
  }
  return box;
}

// Where `c` lies between `from` (t = 0) and `to` (t = 1), as an antialiased edge blends a
// glyph into its box: every channel between the two, and channels that change alike
// changed alike. Empty when `c` is no such blend.
std::optional<double> BlendOf(TColor c, TColor from, TColor to) {
  const int channel[3][3] = {{c.r, from.r, to.r}, {c.g, from.g, to.g}, {c.b, from.b, to.b}};
  double t = 0;
  int widest = 0;
  for (const auto& [value, a, b] : channel) {
    if (value < std::min(a, b) || value > std::max(a, b)) return std::nullopt;
    if (std::abs(b - a) > widest) {
      widest = std::abs(b - a);
      t = static_cast<double>(value - a) / (b - a);
    }
  }
  for (const auto& [value, a, b] : channel) {
    for (const auto& [other, oa, ob] : channel) {
      if (b - a == ob - oa && std::abs((value - a) - (other - oa)) > 2) return std::nullopt;
    }
  }
  return t;
}

bool NotWhite(int, int, TColor c) {
  return c != clWhite;
}

class WidgetSetContract : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tests::ResetProgramState();
    app = new TApplication;
    app->Scaled = true;
    app->Initialize(Backend().Create());
    app->CreateForm(Form1);
    ASSERT_NE(Form1, nullptr);
    Form1->Show();
    ASSERT_TRUE(SettleUntil([] { return Backend().Maximized(Widgets(), Form1->WidgetHandle()); }))
        << "waiting for the main window to be shown maximised";
  }
  static void TearDownTestSuite() {
    delete app;
    app = nullptr;
    Form1 = nullptr;
    tests::ResetProgramState();
  }

  void SetUp() override {
    ASSERT_NE(Form1, nullptr);
    Form1->Refresh();
    Form1->Canvas.Font.Size = 12;
    // Refreshed: nothing but the controls drawn, within a few pixels of their union, and the
    // same in two shots running.
    Box controls{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const auto& [name, r] : tests::Form1Bounds(Ppi())) {
      if (name == "Form1") continue;
      controls = {std::min(controls.left, r.left), std::min(controls.top, r.top),
                  std::max(controls.right, r.left + r.width),
                  std::max(controls.bottom, r.top + r.height)};
    }
    const auto near = [](int a, int b) { return std::abs(a - b) <= 4; };
    Pixels last;
    blank = GrabWhen([&](const Pixels& p) {
      const auto inked = BoundsOf(p, NotWhite);
      const bool same = p == last;
      last = p;
      return same && inked && near(inked->left, controls.left) && near(inked->top, controls.top) &&
             near(inked->right, controls.right) && near(inked->bottom, controls.bottom);
    });
  }

  static WidgetSet& Widgets() { return *app->Widgets(); }
  // The box of the pixels that differ from the blank window.
  std::optional<Box> Changed(const Pixels& shot) const {
    return BoundsOf(shot, [this](int x, int y, TColor c) { return c != blank.At(x, y); });
  }
  // The same on the field alone, outside every control (which the platform draws, and may
  // draw again a little differently once the window has been resized).
  std::optional<Box> ChangedOnField(const Pixels& shot) const {
    std::vector<TRect> controls;
    for (const char* name : {"Button1", "Button2", "Button3", "Button4", "Button5", "Edit1"}) {
      auto* control = dynamic_cast<TControl*>(Form1->FindComponent(name));
      controls.push_back(Backend().Geometry(Widgets(), control->WidgetHandle()));
    }
    return BoundsOf(shot, [&](int x, int y, TColor c) {
      const bool onControl = std::any_of(controls.begin(), controls.end(), [x, y](const TRect& r) {
        return x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
      });
      return !onControl && c != blank.At(x, y);
    });
  }

  static int Ppi() { return static_cast<int>(Form1->PixelsPerInch()); }
  static FontDesc Font12(TColor color) { return {FontPixels(12, Ppi()), color}; }

  Pixels Grab() { return Grab(Form1->WidgetHandle()); }
  Pixels Grab(WindowHandle window) { return Backend().Grab(Widgets(), window); }
  // What the window shows once something painted there has landed.
  Pixels GrabChanged() {
    return GrabWhen([this](const Pixels& p) { return Changed(p).has_value(); });
  }

  // Paints a red box far from where the tests paint, after what they painted, and waits for
  // it: once it shows, so does all that was painted before it.
  Pixels GrabAfterSentinel() {
    Widgets().PaintText(Form1->WidgetHandle(), kSentinel, kSentinel / 8, " ", Font12(clBlue), kRed);
    return GrabWhen([](const Pixels& p) { return p.At(kSentinel + 1, kSentinel / 8 + 1) == kRed; });
  }
  static constexpr int kSentinel = 900;

  // Refreshes the window and waits until its field shows blank again.
  void RefreshToBlank() {
    Form1->Refresh();
    const auto isBlank = [this](const Pixels& p) { return !ChangedOnField(p); };
    EXPECT_TRUE(isBlank(GrabWhen(isBlank))) << "the refreshed field blank";
  }

  // The character box of a 12-point "#": painted on a red brush so it can be seen.
  Box MeasureBox(int x, int y) {
    RefreshToBlank();
    Widgets().PaintText(Form1->WidgetHandle(), x, y, "#", Font12(clBlue), kRed);
    const auto box = Changed(GrabChanged());
    RefreshToBlank();
    EXPECT_TRUE(box.has_value());
    return box.value_or(Box{});
  }

  // Settles the widget set until `done()` holds, checking each round; false after ten seconds.
  template <class Condition>
  static bool SettleUntil(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Backend().Settle(Widgets());
    }
    return true;
  }

  // The window's pixels once `shows(pixels)` holds, or as they are after ten seconds: a
  // browser may show a change a few frames after it was made.
  template <class Condition>
  Pixels GrabWhen(Condition shows) {
    return GrabWhen(shows, Form1->WidgetHandle());
  }
  template <class Condition>
  Pixels GrabWhen(Condition shows, WindowHandle window) {
    Pixels shot = Grab(window);
    SettleUntil([&] { return shows(shot) || (shot = Grab(window), shows(shot)); });
    return shot;
  }

  // Restores the main window to its stored size, as the user does, and waits until it is.
  void Restore() {
    const int restoredWidth = tests::Form1Bounds(Ppi()).at("Form1").width;
    Backend().Restore(Widgets(), Form1->WidgetHandle());
    ASSERT_TRUE(SettleUntil([&] { return Grab().width == restoredWidth; }))
        << "waiting for the window to be restored to " << restoredWidth << " pixels wide";
  }
  // Maximises it again and waits until it is, and its field shows `onField` (changed from
  // blank): `shot` is what it shows then, or after ten seconds.
  void MaximizeAgain(Pixels& shot, std::optional<Box> onField) {
    const WindowHandle window = Form1->WidgetHandle();
    Backend().Maximize(Widgets(), window);
    ASSERT_TRUE(SettleUntil([&] {
      return Backend().Maximized(Widgets(), window) && Grab().width == blank.width;
    })) << "waiting for the window to be maximised again";
    shot = GrabWhen([&](const Pixels& p) { return ChangedOnField(p) == onField; });
  }

  // Conditions for GrabWhen: the pixels are, or are not, those of `p`.
  static auto Is(const Pixels& p) {
    return [&p](const Pixels& shot) { return shot == p; };
  }
  static auto IsNot(const Pixels& p) {
    return [&p](const Pixels& shot) { return !(shot == p); };
  }

  static inline TApplication* app = nullptr;
  Pixels blank;
};

TEST_F(WidgetSetContract, WindowIsMaximisedWhiteTitledAndLaidOutAsStoredAndScaled) {
  const auto bounds = tests::Form1Bounds(Ppi());  // at the resolutions the tests use
  EXPECT_EQ(Backend().Title(Widgets(), Form1->WidgetHandle()), "Form1");
  EXPECT_TRUE(Backend().Maximized(Widgets(), Form1->WidgetHandle()));
  int top = blank.height;
  for (const auto& [name, stored] : bounds) {
    if (name == "Form1") continue;  // maximised: the window's own bounds are the screen's
    auto* control = dynamic_cast<TControl*>(Form1->FindComponent(name));
    ASSERT_NE(control, nullptr) << name;
    EXPECT_EQ(Backend().Geometry(Widgets(), control->WidgetHandle()), stored) << name;
    top = std::min(top, stored.top);
  }
  // Above the controls the client area is plain white.
  const auto above = BoundsOf(blank, NotWhite);
  ASSERT_TRUE(above.has_value());
  EXPECT_GE(above->top, top);
  EXPECT_EQ(blank.At(0, 0), clWhite);
}

TEST_F(WidgetSetContract, TextIsPaintedOpaquelyInItsCharacterBox) {
  Widgets().PaintText(Form1->WidgetHandle(), 150, 45, "#", Font12(clBlue), kRed);
  const Pixels shot = GrabChanged();
  const auto box = Changed(shot);
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->left, 150);
  EXPECT_EQ(box->top, 45);
  // The font's size is its em; the character box adds the font's leading, so it is taller.
  EXPECT_GT(box->bottom - box->top, FontPixels(12, Ppi()));
  EXPECT_LT(box->right - box->left, box->bottom - box->top);
  int blue = 0;
  for (int y = box->top; y < box->bottom; ++y) {
    for (int x = box->left; x < box->right; ++x) {
      const auto t = BlendOf(shot.At(x, y), kRed, clBlue);
      EXPECT_TRUE(t.has_value()) << x << "," << y << " is neither brush, glyph nor their blend";
      blue += t.value_or(0) >= 0.5;
    }
  }
  EXPECT_GT(blue, 10);
}

TEST_F(WidgetSetContract, PaintedBoxFollowsTheFontSize) {
  const Box at12 = MeasureBox(300, 60);
  Widgets().PaintText(Form1->WidgetHandle(), 300, 60, "#", {FontPixels(24, Ppi()), clBlue}, kRed);
  const auto at24 = Changed(GrabChanged());
  ASSERT_TRUE(at24.has_value());
  EXPECT_GT(at24->bottom - at24->top, at12.bottom - at12.top);
}

TEST_F(WidgetSetContract, CanvasRefreshMakesTheNextPaintSelectTheFontAnew) {
  const WindowHandle window = Form1->WidgetHandle();
  Widgets().PaintText(window, 300, 60, "#", Font12(clBlue), clWhite);
  const auto selected = Backend().SelectedFont(Widgets(), window);
  ASSERT_TRUE(selected.has_value()) << "painting selects a font";
  Widgets().PaintText(window, 330, 60, "#", Font12(clBlack), clWhite);
  EXPECT_EQ(Backend().SelectedFont(Widgets(), window), selected) << "the font stays selected";
  Widgets().RefreshCanvas(window);
  EXPECT_EQ(Backend().SelectedFont(Widgets(), window), std::nullopt) << "the refresh drops it";
  Widgets().PaintText(window, 360, 60, "#", Font12(clBlue), clWhite);
  const auto anew = Backend().SelectedFont(Widgets(), window);
  ASSERT_TRUE(anew.has_value()) << "the next paint selects a font";
  EXPECT_NE(anew, selected) << "anew";
}

// Its time since the start against the system's own statement of it (a count from another
// origin or in other units differs), and its elapsed time against the wall clock.
TEST_F(WidgetSetContract, TickCountIsMillisecondsSinceTheSystemStarted) {
  if (const auto since = Backend().StatedSinceStartMs()) {
    const auto drift = static_cast<std::int32_t>(Widgets().TickCount() - std::uint32_t(*since));
    EXPECT_LT(std::abs(drift), 1500)
        << "tick count against the system's time since the start, modulo 2^32";
  }
  using Wall = std::chrono::system_clock;
  const auto w0 = Wall::now();
  const std::uint32_t t0 = Widgets().TickCount();
  const auto w0After = Wall::now();
  ASSERT_TRUE(SettleUntil([&] { return Wall::now() - w0 >= std::chrono::milliseconds(500); }));
  const auto w1Before = Wall::now();
  const std::uint32_t t1 = Widgets().TickCount();
  const auto w1 = Wall::now();
  const auto ms = [](Wall::duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  };
  // Either clock may tick in steps of up to 16 ms (Windows).
  EXPECT_GE(std::int64_t{t1 - t0}, ms(w1Before - w0After) - 32);
  EXPECT_LE(std::int64_t{t1 - t0}, ms(w1 - w0) + 32);
}

TEST_F(WidgetSetContract, GlyphLandsInItsCellsBox) {
  struct Cell {
    int column, row;
  };
  for (const Cell cell : {Cell{0, 0}, Cell{10, 3}, Cell{80, 25}}) {
    const int px = 15 * cell.column;
    const int py = 15 * cell.row;
    const Box box = MeasureBox(px, py);
    game::PaintCell(Form1->Canvas, clBlue, cell.column, cell.row);
    const Pixels shot = GrabChanged();
    const auto glyph = Changed(shot);
    ASSERT_TRUE(glyph.has_value()) << cell.column << "," << cell.row;
    EXPECT_GE(glyph->left, px);
    EXPECT_GE(glyph->top, py);
    EXPECT_LE(glyph->right, box.right);
    EXPECT_LE(glyph->bottom, box.bottom);
    EXPECT_FALSE(BoundsOf(shot,
                          [this](int x, int y, TColor c) {
                            return c != blank.At(x, y) && !BlendOf(c, clWhite, clBlue);
                          })
                     .has_value())
        << "only blue is painted, with its edges blended into the white box";
    RefreshToBlank();
  }
}

TEST_F(WidgetSetContract, LastPaintWins) {
  game::PaintCell(Form1->Canvas, clBlue, 10, 3);
  game::PaintCell(Form1->Canvas, clBlack, 10, 3);
  game::PaintCell(Form1->Canvas, clWhite, 10, 3);
  EXPECT_TRUE(GrabWhen(Is(blank)) == blank);

  // Vertically neighbouring boxes overlap: the white box painted last covers the top of
  // the black one below it.
  const Box box = MeasureBox(150, 45);
  game::PaintCell(Form1->Canvas, clBlack, 10, 4);
  game::PaintCell(Form1->Canvas, clWhite, 10, 3);
  const auto black = Changed(GrabChanged());
  ASSERT_TRUE(black.has_value());
  EXPECT_GE(black->top, box.bottom);
}

TEST_F(WidgetSetContract, ControlsHideEveryGlyphPaintedUnderThem) {
  const Box box = MeasureBox(0, 0);
  for (const char* name : {"Button1", "Button2", "Button3", "Button4", "Button5", "Edit1"}) {
    SCOPED_TRACE(name);
    auto* control = dynamic_cast<TControl*>(Form1->FindComponent(name));
    ASSERT_NE(control, nullptr);
    const TRect r = Backend().Geometry(Widgets(), control->WidgetHandle());
    // Every cell whose character box reaches into the control, corners included.
    for (int row = (r.top - box.bottom) / 15; row <= (r.top + r.height) / 15; ++row) {
      for (int column = (r.left - box.right) / 15; column <= (r.left + r.width) / 15; ++column) {
        game::PaintCell(Form1->Canvas, clBlack, column, row);
      }
    }
    const Pixels shot = GrabAfterSentinel();
    for (int y = r.top; y < r.top + r.height; ++y) {
      for (int x = r.left; x < r.left + r.width; ++x) {
        ASSERT_EQ(shot.At(x, y), blank.At(x, y)) << x << "," << y;
      }
    }
    RefreshToBlank();
  }
}

// Where two controls overlap, painting shows in neither: the field around them takes the
// paint, while the pixels of both rectangles stay as they were.
TEST_F(WidgetSetContract, OverlappingControlsBothHideWhatIsPaintedUnderThem) {
  const WindowHandle window =
      Widgets().NewWindow({.caption = "overlap", .bounds = {0, 0, 400, 300}});
  const TRect first{100, 100, 90, 40};
  const TRect second{150, 120, 90, 40};
  for (const TRect& r : {first, second}) {
    Widgets().NewControl(window, {.kind = ControlKind::Button, .bounds = r, .text = "x"});
  }
  Widgets().ShowWindow(window);
  // Painted once far from the buttons first: a browser's canvas takes its pixels at its first
  // paint, and the controls over it can come out a level lighter or darker once it has them.
  Widgets().PaintText(window, 300, 250, " ", Font12(clBlue), kRed);
  // Shown: the field white, both buttons drawn, and the picture settled (twice alike).
  Pixels last;
  const Pixels before = GrabWhen(
      [&](const Pixels& p) {
        const bool settled = p == last;
        last = p;
        return settled && p.width >= 400 && p.height >= 300 && p.At(20, 20) == clWhite &&
               p.At(first.left + 10, first.top + 3) != clWhite &&
               p.At(second.left + second.width - 10, second.top + second.height - 3) != clWhite &&
               p.At(301, 251) == kRed;
      },
      window);
  const std::string spaces(40, ' ');
  for (int y = 80; y <= 170; y += 5) {
    Widgets().PaintText(window, 80, y, spaces, Font12(clBlue), kRed);
  }
  const Pixels shot = GrabWhen([](const Pixels& p) { return p.At(250, 170) == kRed; }, window);
  EXPECT_EQ(shot.At(95, 95), kRed);
  for (const TRect& r : {first, second}) {
    for (int y = r.top; y < r.top + r.height; ++y) {
      for (int x = r.left; x < r.left + r.width; ++x) {
        ASSERT_EQ(shot.At(x, y), before.At(x, y)) << x << "," << y;
      }
    }
  }
  Widgets().DeleteWindow(window);
}

// The focused control, "start" from the start, covers its rectangle and nothing beyond: the
// field right beside it shows what was painted there.
TEST_F(WidgetSetContract, FocusedControlCoversOnlyItsRectangle) {
  const TRect r = Backend().Geometry(Widgets(), Form1->Button1->WidgetHandle());
  constexpr int kBand = 4;
  // Boxes of spaces on a red brush over the button and all around it.
  const std::string spaces(48, ' ');
  for (int y = r.top - kBand - 20; y <= r.top + r.height + kBand; y += 5) {
    Widgets().PaintText(Form1->WidgetHandle(), r.left - kBand - 20, y, spaces, Font12(clBlue),
                        kRed);
  }
  const Pixels shot = GrabWhen(
      [&](const Pixels& p) { return p.At(r.left - kBand, r.top + r.height + kBand - 1) == kRed; });
  for (int y = r.top - kBand; y < r.top + r.height + kBand; ++y) {
    for (int x = r.left - kBand; x < r.left + r.width + kBand; ++x) {
      const bool inside = x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
      if (!inside) {
        ASSERT_EQ(shot.At(x, y), kRed) << x << "," << y;
      }
    }
  }
}

TEST_F(WidgetSetContract, RefreshBlanksTheField) {
  for (int c = 0; c < 20; ++c) game::PaintCell(Form1->Canvas, clBlue, c, c);
  ASSERT_FALSE(GrabWhen(IsNot(blank)) == blank);
  Form1->Refresh();
  EXPECT_TRUE(GrabWhen(Is(blank)) == blank);
}

// Hidden and shown again, the window has repainted itself: the field is blank.
TEST_F(WidgetSetContract, HidingAndShowingBlanksTheField) {
  const WindowHandle window = Form1->WidgetHandle();
  for (int c = 0; c < 20; ++c) game::PaintCell(Form1->Canvas, clBlue, c, c);
  ASSERT_TRUE(ChangedOnField(GrabWhen(IsNot(blank))).has_value());
  Widgets().HideWindow(window);
  Form1->Show();
  ASSERT_TRUE(SettleUntil([&] {
    return Backend().Maximized(Widgets(), window) && Grab().width == blank.width;
  })) << "waiting for the window to be shown maximised again";
  EXPECT_EQ(ChangedOnField(GrabWhen([this](const Pixels& p) { return !ChangedOnField(p); })),
            std::nullopt);
}

// A window keeps what is painted inside it while it shrinks, and forgets what it no longer
// covers: grown again, the background shows there.
TEST_F(WidgetSetContract, ShrinkingForgetsWhatTheWindowNoLongerCovers) {
  const int restoredWidth = tests::Form1Bounds(Ppi()).at("Form1").width;
  const int beyond = restoredWidth / 15 + 2;  // a column right of the restored client area
  game::PaintCell(Form1->Canvas, clBlack, 10, 3);
  const auto inside = Changed(GrabChanged());
  ASSERT_TRUE(inside.has_value());
  game::PaintCell(Form1->Canvas, clBlack, beyond, 3);
  const auto both =
      Changed(GrabWhen([&](const Pixels& p) { return Changed(p) && Changed(p) != inside; }));
  ASSERT_TRUE(both.has_value());
  ASSERT_GE(both->right, 15 * beyond) << "the glyph beyond shows while maximised";

  ASSERT_NO_FATAL_FAILURE(Restore());
  Pixels shot;
  ASSERT_NO_FATAL_FAILURE(MaximizeAgain(shot, inside));
  EXPECT_EQ(ChangedOnField(shot), inside) << "only the glyph inside the smaller area is left";
}

// A glyph painted across the edge of a smaller window shows only its part inside: grown
// again, the window shows the background where the rest would have been.
TEST_F(WidgetSetContract, GlyphCutAtTheEdgeStaysCutOnceTheWindowGrows) {
  const WindowHandle window = Form1->WidgetHandle();
  const int restoredWidth = tests::Form1Bounds(Ppi()).at("Form1").width;
  ASSERT_NO_FATAL_FAILURE(Restore());
  const Box box = MeasureBox(0, 45);
  const int left = restoredWidth - box.right / 2;  // half of the box beyond the edge
  Widgets().PaintText(window, left, 45, "#", Font12(clBlack), kRed);
  const auto cut = Changed(GrabWhen([&](const Pixels& p) { return Changed(p).has_value(); }));
  ASSERT_TRUE(cut.has_value());
  ASSERT_EQ(cut->right, restoredWidth) << "the box painted up to the window's edge";

  Pixels shot;
  ASSERT_NO_FATAL_FAILURE(MaximizeAgain(shot, cut));
  EXPECT_EQ(ChangedOnField(shot), cut) << "only the part painted inside the smaller window";
}

// Captions and a control's bounds set after the form is built show at once.
TEST_F(WidgetSetContract, CaptionsAndBoundsSetLaterShowOnScreen) {
  TButton& start = *Form1->Button1;
  const TRect was = Backend().Geometry(Widgets(), start.WidgetHandle());
  const auto inside = [](const Box& b, const TRect& r) {
    return b.left >= r.left && b.top >= r.top && b.right <= r.left + r.width &&
           b.bottom <= r.top + r.height;
  };

  // As blank outside the button: once it has been laid out again, WebKit may draw the
  // focused button's ring a shade differently, so the button's own pixels are left out
  // (as where the window shrinks); its caption is checked apart.
  const auto isBlank = [&](const Pixels& p) {
    return !BoundsOf(p, [&](int x, int y, TColor c) {
      const bool button =
          x >= was.left && x < was.left + was.width && y >= was.top && y < was.top + was.height;
      return !button && c != blank.At(x, y);
    });
  };
  start.SetCaption("again");
  EXPECT_EQ(Backend().Text(Widgets(), start.WidgetHandle()), "again");
  const auto caption = Changed(GrabWhen([this](const Pixels& p) { return Changed(p); }));
  ASSERT_TRUE(caption.has_value()) << "the new caption shows";
  EXPECT_TRUE(inside(*caption, was)) << "on the button alone";
  start.SetCaption("start");
  EXPECT_EQ(Backend().Text(Widgets(), start.WidgetHandle()), "start");
  EXPECT_TRUE(isBlank(GrabWhen(isBlank))) << "the old caption back, as before";

  Form1->SetCaption("Form1 again");
  EXPECT_EQ(Backend().Title(Widgets(), Form1->WidgetHandle()), "Form1 again");
  Form1->SetCaption("Form1");
  EXPECT_EQ(Backend().Title(Widgets(), Form1->WidgetHandle()), "Form1");

  // Painted under the button, so hidden by it: once the button moves, its old place is blank.
  Widgets().PaintText(Form1->WidgetHandle(), was.left + 1, was.top + 1, " ", Font12(clBlack), kRed);
  const TRect moved{was.left + 40, was.top - 200, was.width + 10, was.height};
  start.SetBounds(moved.left, moved.top, moved.width, moved.height);
  EXPECT_EQ(start.BoundsRect(), moved);
  EXPECT_EQ(Backend().Geometry(Widgets(), start.WidgetHandle()), moved);
  const Box both{std::min(was.left, moved.left), moved.top,
                 std::max(was.left + was.width, moved.left + moved.width), was.top + was.height};
  const Pixels shot = GrabWhen([&](const Pixels& p) { return Changed(p) == both; });
  EXPECT_EQ(Changed(shot), both) << "the button shows at its new place and its old place is blank";
  for (int y = was.top; y < was.top + was.height; ++y) {
    for (int x = was.left; x < was.left + was.width; ++x) {
      ASSERT_EQ(shot.At(x, y), clWhite) << x << "," << y;
    }
  }
  start.SetBounds(was.left, was.top, was.width, was.height);
  EXPECT_TRUE(isBlank(GrabWhen(isBlank))) << "the old bounds back, as before";
}

// A handle the widget set never gave, or one of a deleted window, is refused, the same way
// on every widget set.
TEST_F(WidgetSetContract, UnknownAndStaleHandlesAreRefused) {
  EXPECT_THROW(Widgets().PaintText(WindowHandle{99}, 0, 0, "#", Font12(clBlue), clWhite),
               UnknownHandle);
  EXPECT_THROW(Widgets().SetControlText(ControlHandle{99}, "x"), UnknownHandle);
  const WindowHandle window = Widgets().NewWindow({.caption = "other", .bounds = {0, 0, 200, 100}});
  const ControlHandle button =
      Widgets().NewControl(window, {.kind = ControlKind::Button, .bounds = {10, 10, 75, 25}});
  Widgets().DeleteWindow(window);
  EXPECT_THROW(Widgets().ShowWindow(window), UnknownHandle);
  EXPECT_THROW(Widgets().SetControlText(button, "x"), UnknownHandle);
}

TEST_F(WidgetSetContract, ReportedFailureGoesToStderrAndToAMessageBox) {
  const std::string message = "Button1Click: disk on fire";
  std::string shown;
  Backend().CloseNextMessageBox(shown);
  testing::internal::CaptureStderr();
  Widgets().ReportError(message, Form1->WidgetHandle());
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find(message + "\n"), std::string::npos) << printed;
  // The box shows without holding the program up.
  EXPECT_TRUE(SettleUntil([&] { return !shown.empty(); })) << "waiting for the message box";
  EXPECT_EQ(shown, message);
}

TEST_F(WidgetSetContract, GlyphAboveTheClientAreaShowsOnlyItsLowerEdge) {
  const Box box = MeasureBox(0, 0);
  ASSERT_GT(box.bottom, 15) << "a 12-point box is taller than a cell";
  // The box of row -1, painted on red so that it can be seen: its rows below the top show.
  Widgets().PaintText(Form1->WidgetHandle(), 0, -15, "#", Font12(clBlack), kRed);
  EXPECT_EQ(Changed(GrabChanged()), (Box{0, 0, box.right, box.bottom - 15}));
  RefreshToBlank();
  game::PaintCell(Form1->Canvas, clBlack, 0, -1);
  const Pixels shot = GrabAfterSentinel();
  const auto shown =
      BoundsOf(shot, [&](int x, int y, TColor c) { return x < kSentinel && c != blank.At(x, y); });
  EXPECT_TRUE(!shown || shown->bottom <= box.bottom - 15);

  // Wholly outside, however far: nothing shows.
  game::PaintCell(Form1->Canvas, clBlack, -2, 0);
  game::PaintCell(Form1->Canvas, clBlack, 1000000, 1000000);
  game::PaintCell(Form1->Canvas, clBlack, INT32_MIN, INT32_MAX);
  EXPECT_TRUE(GrabAfterSentinel() == shot);
}

// Arms a deadline for each test; a watchdog thread ends the run when one passes.
class HangWatch : public ::testing::EmptyTestEventListener {
 public:
  explicit HangWatch(std::chrono::seconds limit) : limit_(limit), thread_([this] { Watch(); }) {}
  ~HangWatch() override {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_one();
    thread_.join();
  }

  void OnTestStart(const ::testing::TestInfo& test) override {
    const std::lock_guard lock(mutex_);
    running_ = std::string(test.test_suite_name()) + "." + test.name();
    deadline_ = std::chrono::steady_clock::now() + limit_;
    changed_.notify_one();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    const std::lock_guard lock(mutex_);
    running_.clear();
    changed_.notify_one();
  }

 private:
  void Watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      if (running_.empty()) {
        changed_.wait(lock);
      } else if (changed_.wait_until(lock, deadline_) == std::cv_status::timeout &&
                 !running_.empty() && std::chrono::steady_clock::now() >= deadline_) {
        std::fprintf(
            stderr,
            "%s did not finish within %lld s: it waits for something the widget set never does\n",
            running_.c_str(), static_cast<long long>(limit_.count()));
        std::fflush(stderr);
        std::_Exit(1);
      }
    }
  }

  const std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string running_;
  std::chrono::steady_clock::time_point deadline_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace

void FailTestsThatHang(std::chrono::seconds limit) {
  ::testing::UnitTest::GetInstance()->listeners().Append(new HangWatch(limit));
}

}  // namespace gui::contract
