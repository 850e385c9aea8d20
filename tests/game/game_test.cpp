// Starting a game and stepping, checked on the recording widget set: what is painted, in
// which order, colour and size, and what the tally's edit box shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "game/field.h"
#include "game/play.h"
#include "gui/recording/recording_widgetset.h"
#include "tests/support/program_state_test.h"
#include "tests/support/recording.h"

namespace gui {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints. With it, a failed comparison of call lists shows readable calls instead of raw
// bytes.
void PrintTo(const RecordingWidgetSet::Call& c, std::ostream* os) {
  *os << "{op " << static_cast<int>(c.op) << ", window " << static_cast<unsigned>(c.window)
      << ", control " << static_cast<unsigned>(c.control) << ", (" << c.x << ", " << c.y << "), \""
      << c.text << "\", " << c.font.pixels << " px rgb(" << int{c.font.color.r} << ","
      << int{c.font.color.g} << "," << int{c.font.color.b} << ")}";
}
}  // namespace gui

namespace game {
namespace {

using gui::RecordingWidgetSet;
using Op = RecordingWidgetSet::Op;
using Cell = std::pair<int, int>;

// The edit box lies below the 464-pixel client height. That does no harm here, as the tests read
// its recorded text and never its place.
constexpr std::string_view kLayout = R"({
  "Name": "Field", "Class": "TFieldForm", "Caption": "Field",
  "Left": 0, "Top": 0, "Width": 776, "Height": 464, "ClientWidth": 776, "ClientHeight": 464,
  "Color": "clWhite", "WindowState": "wsNormal",
  "Controls": [
    {"Name": "Edit1", "Kind": "TEdit", "Left": 217, "Top": 544, "Width": 80, "Height": 23,
     "TabOrder": 0}
  ]
})";

// The smallest form a game can run on: a canvas and one edit box. The name given in Publish has to
// match the control's Name in the layout, and ClassName the layout's Class.
class TFieldForm : public gui::TForm {
 public:
  gui::TEdit* Edit1 = nullptr;
  std::string_view ClassName() const override { return "TFieldForm"; }
  std::string_view StoredLayout() const override { return kLayout; }
  void Publish(gui::Published& p) override { p.Component("Edit1", Edit1); }
};

// The items a game started at `tick` places, worked out independently of the game: MT19937
// seeded with the tick, each draw ⌊d·n / 2³²⌋, the column first.
std::vector<Cell> ExpectedItems(std::uint32_t tick) {
  // The order of the draws matters: two per item, the column before the row, from one generator.
  std::mt19937 random(tick);
  std::vector<Cell> cells;
  for (int i = 0; i < 11; ++i) {
    // The draw is widened to 64 bits before it is multiplied, as the product does not fit in 32.
    // For 3499211612, times 50 and shifted right by 32 gives 40, plus 3 is column 43; 581869302
    // times 20 gives 2, so row 5. Columns therefore run from 3 to 52 and rows from 3 to 22.
    const auto column = static_cast<int>((std::uint64_t{random()} * 50) >> 32) + 3;
    const auto row = static_cast<int>((std::uint64_t{random()} * 20) >> 32) + 3;
    cells.emplace_back(column, row);
  }
  return cells;
}

class GameTest : public tests::ProgramStateTest {
 protected:
  // The density is read here and not in the constructor, so a derived fixture can change it first.
  // The calls are cleared last, so that call 0 in a test is the first one the game makes.
  void SetUp() override {
    ProgramStateTest::SetUp();
    app.Scaled = true;
    widgets = &tests::StartOnRecording(app, ppi);
    app.CreateForm(form);
    ASSERT_NE(form, nullptr);
    widgets->calls.clear();
  }

  void Start(std::uint32_t tick) { StartGame(*form, tick); }
  void Go(Direction d) { Step(d, form->Canvas, *form->Edit1); }

  std::string EditText() const { return widgets->controls.at(form->Edit1->WidgetHandle()).text; }

  // Reads the grid itself and not the paint calls. The set is ordered by column and then row, so
  // its first element is the topmost item of the leftmost occupied column.
  std::set<Cell> ItemCells() const {
    std::set<Cell> cells;
    for (int c = 0; c < kColumns; ++c) {
      for (int r = 0; r < kRows; ++r) {
        if (poz[c][r]) cells.emplace(c, r);
      }
    }
    return cells;
  }

  // The default of 16 pixels is 12 points at 96 pixels per inch: 12 * 96 / 72. A font set in
  // points has to be converted this way before it is passed in.
  RecordingWidgetSet::Call Paint(int column, int row, gui::TColor color, int pixels = 16) const {
    return {.op = Op::PaintText,
            .window = form->WidgetHandle(),
            .x = 15 * column,
            .y = 15 * row,
            .text = "#",
            .font = {pixels, color},
            .brush = gui::clWhite};
  }
  RecordingWidgetSet::Call Shown(const std::string& text) const {
    return {.op = Op::SetControlText, .control = form->Edit1->WidgetHandle(), .text = text};
  }

  double ppi = 96;
  gui::TApplication app;
  RecordingWidgetSet* widgets = nullptr;
  TFieldForm* form = nullptr;
};

TEST_F(GameTest, StartRefreshesEmptiesThePlacesItemsAndPaintsTheMarker) {
  // Flags in two opposite corners and in the middle, to show that the whole grid is emptied and
  // not just the range where items are placed.
  poz[0][0] = poz[80][25] = poz[10][10] = true;
  x = 40;
  y = 7;
  licznik = 5;
  form->Canvas.Font.Size = 30;  // whatever size the surface had, a game paints at 12 points
  Start(5489);

  const std::vector<Cell> items = ExpectedItems(5489);
  // MT19937's first outputs from seed 5489 are 3499211612, 581869302, 3890346734, 3586334585.
  EXPECT_EQ(items[0], Cell(43, 5));
  EXPECT_EQ(items[1], Cell(48, 19));

  // The full list is compared, so a missing, extra or reordered call fails. The marker comes last,
  // after all the items.
  std::vector<RecordingWidgetSet::Call> expected = {
      {.op = Op::RefreshWindow, .window = form->WidgetHandle()},
      {.op = Op::RefreshCanvas, .window = form->WidgetHandle()},
  };
  for (const auto& [c, r] : items) expected.push_back(Paint(c, r, gui::clBlue));
  expected.push_back(Paint(2, 2, gui::clBlack));
  EXPECT_EQ(widgets->calls, expected);

  EXPECT_EQ(ItemCells(), std::set<Cell>(items.begin(), items.end()));
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);
  // x2 and y2 still hold the last item placed.
  EXPECT_EQ(Cell(x2, y2), items.back());
  EXPECT_EQ(licznik, 5) << "a new game keeps the tally";
  EXPECT_EQ(EditText(), "") << "a new game does not write the edit box";
}

TEST_F(GameTest, ItemsStayInsideTheirRangeAndTheSameTickGivesTheSameLayout) {
  // Includes both ends of the 32-bit tick range, 0 and 4294967295.
  for (std::uint32_t tick : {0u, 1u, 4294967295u, 123456789u, 86400000u}) {
    Start(tick);
    const std::set<Cell> first = ItemCells();
    ASSERT_FALSE(first.empty());
    for (const auto& [c, r] : first) {
      EXPECT_TRUE(c >= 3 && c <= 52 && r >= 3 && r <= 22) << c << "," << r;
    }
    const auto expected = ExpectedItems(tick);
    EXPECT_EQ(first, std::set<Cell>(expected.begin(), expected.end())) << tick;
    Start(tick);
    EXPECT_EQ(ItemCells(), first) << tick;
  }
}

TEST_F(GameTest, TwoPlacementsOnOneCellHoldOneFlagAndCountOnce) {
  // Items can fall on 50 * 20 = 1000 cells, so about one seed in twenty repeats a cell among its
  // eleven draws, and counting up from 0 soon finds one.
  std::uint32_t tick = 0;
  std::vector<Cell> items = ExpectedItems(tick);
  while (std::set<Cell>(items.begin(), items.end()).size() == 11) items = ExpectedItems(++tick);
  Cell twice;
  for (std::size_t i = 0; i < items.size(); ++i) {
    for (std::size_t j = i + 1; j < items.size(); ++j) {
      if (items[i] == items[j]) twice = items[i];
    }
  }
  Start(tick);
  EXPECT_LT(ItemCells().size(), 11u);
  int paintedThere = 0;
  // Each matching call adds 1, as the comparison converts to an int.
  for (const auto& call : widgets->calls) {
    paintedThere += call == Paint(twice.first, twice.second, gui::clBlue);
  }
  EXPECT_GE(paintedThere, 2) << "each placement is painted";

  // Put the marker beside the cell and step onto it.
  x = twice.first - 1;
  y = twice.second;
  Go(Direction::Right);
  EXPECT_EQ(licznik, 1);
  EXPECT_EQ(EditText(), "1");
}

TEST_F(GameTest, StepsInEachDirection) {
  struct Case {
    Direction direction;
    Cell to;
    Cell wiped;
  };
  const Case cases[] = {
      {Direction::Up, {10, 9}, {10, 10}},
      {Direction::Left, {9, 10}, {10, 10}},
      {Direction::Right, {11, 10}, {10, 10}},
      {Direction::Down, {10, 11}, {10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    // Clears the position, grid and tally left by the case before, so each case counts from 0. The
    // form and its canvas live on through all four.
    tests::ResetProgramState();
    // No game is started here to set the font, so it is set by hand to the 12 points that Paint
    // expects by default.
    form->Canvas.Font.Size = 12;
    widgets->calls.clear();
    x = 10;
    y = 10;
    poz[c.to.first][c.to.second] = true;
    // The tally has to replace whatever the user typed.
    widgets->Type(form->Edit1->WidgetHandle(), "typed by the user");

    Go(c.direction);
    EXPECT_EQ(Cell(x, y), c.to);
    EXPECT_EQ(licznik, 1);
    EXPECT_FALSE(poz[c.to.first][c.to.second]) << "an item is collected once";
    EXPECT_EQ(widgets->calls, (std::vector<RecordingWidgetSet::Call>{
                                  Shown("1"), Paint(c.to.first, c.to.second, gui::clBlack),
                                  Paint(c.wiped.first, c.wiped.second, gui::clWhite)}))
        << "tally, then marker, then the wipe painted over it";
    EXPECT_EQ(EditText(), "1");

    // Back and forth over the emptied cell counts nothing more, and still rewrites the box.
    const Direction back = c.direction == Direction::Up     ? Direction::Down
                           : c.direction == Direction::Down ? Direction::Up
                           : c.direction == Direction::Left ? Direction::Right
                                                            : Direction::Left;
    for (int i = 0; i < 3; ++i) {
      // The text is spoiled before the step so that a box left alone would show "x". The tally is
      // written even when it has not changed.
      widgets->Type(form->Edit1->WidgetHandle(), "x");
      Go(back);
      EXPECT_EQ(EditText(), "1");
      Go(c.direction);
      EXPECT_EQ(EditText(), "1");
    }
    EXPECT_EQ(licznik, 1);
    EXPECT_EQ(Cell(x, y), c.to);
  }
}

TEST_F(GameTest, TallyCarriesAcrossGames) {
  Start(7);
  // Items start at row 3, so the cell above is inside the grid, and a step down lands on the item.
  const Cell item = *ItemCells().begin();
  x = item.first;
  y = item.second - 1;
  Go(Direction::Down);
  ASSERT_EQ(licznik, 1);

  Start(8);
  EXPECT_EQ(EditText(), "1") << "the box keeps the last step's tally";
  const Cell next = *ItemCells().begin();
  x = next.first + 1;
  y = next.second;
  Go(Direction::Left);
  EXPECT_EQ(licznik, 2);
  EXPECT_EQ(EditText(), "2");
}

TEST_F(GameTest, StepsBeforeAnyGameAndOutsideTheGrid) {
  Go(Direction::Up);  // from (0, 0) to row -1
  EXPECT_EQ(Cell(x, y), Cell(0, -1));
  // The wipe goes to the cell just left, (0, 0). Nine points at 96 pixels per inch are 12 pixels.
  EXPECT_EQ(widgets->calls,
            (std::vector<RecordingWidgetSet::Call>{Shown("0"), Paint(0, -1, gui::clBlack, 12),
                                                   Paint(0, 0, gui::clWhite, 12)}))
      << "before a game the surface has the window's 9-point font";

  // Outside: the grid is neither read nor written, the marker is still painted. Row 26 of
  // a column would be row 0 of the next in memory, and row -1 row 25 of the one before.
  poz[0][0] = poz[80][25] = poz[5][0] = poz[5][25] = true;
  // With 26 rows to a column, (4, 26) would alias the flag at (5, 0), and (6, -1) the one at (5,
  // 25). An unchecked access would count and clear those flags, which the tally and the checks
  // after the loop would show.
  for (const Cell& at : {Cell(81, 25), Cell(-1, 0), Cell(80, 26), Cell(0, -2), Cell(4, 26),
                         Cell(6, -1), Cell(1000, 1000)}) {
    // Starts one column to the left, so that the step right arrives at the listed cell.
    x = at.first - 1;
    y = at.second;
    widgets->calls.clear();
    Go(Direction::Right);
    EXPECT_EQ(Cell(x, y), at);
    EXPECT_EQ(licznik, 0);
    // Call 0 is the tally, call 1 the marker.
    EXPECT_EQ(widgets->calls.at(1), Paint(at.first, at.second, gui::clBlack, 12));
  }
  EXPECT_TRUE(poz[0][0]);
  EXPECT_TRUE(poz[80][25]);
  EXPECT_TRUE(poz[5][0]);
  EXPECT_TRUE(poz[5][25]);
}

TEST_F(GameTest, MarkerAndTallyWrapAtThe32BitLimits) {
  // One step right from the largest int has to wrap to the smallest.
  x = INT32_MAX;
  y = 3;
  Go(Direction::Right);
  EXPECT_EQ(x, INT32_MIN);
  // Pixels are kept within what a widget set draws, on the same side as the cell.
  EXPECT_EQ(widgets->calls.at(1).x, -gui::kMaxCoordinate);
  // Call 2 wipes the cell just left, at column INT32_MAX, so it is held at the positive limit
  // while the marker is at the negative one.
  EXPECT_EQ(widgets->calls.at(2).x, gui::kMaxCoordinate);
  Go(Direction::Left);
  EXPECT_EQ(x, INT32_MAX);

  x = 5;
  y = INT32_MIN;
  Go(Direction::Up);
  EXPECT_EQ(y, INT32_MAX);
  Go(Direction::Down);
  EXPECT_EQ(y, INT32_MIN);

  // One item more takes the tally past the largest int, and the edit box shows the wrapped,
  // negative number.
  licznik = INT32_MAX;
  x = 4;
  y = 4;
  poz[5][4] = true;
  Go(Direction::Right);
  EXPECT_EQ(licznik, INT32_MIN);
  EXPECT_EQ(EditText(), "-2147483648");
}

class GameAt144Test : public GameTest {
 protected:
  // The constructor runs before SetUp, which starts the application at this density.
  GameAt144Test() { ppi = 144; }
};

TEST_F(GameAt144Test, GameGlyphsAre24PixelsWhileCellsStay15) {
  Start(42);
  const std::vector<Cell> items = ExpectedItems(42);
  // Two refreshes, eleven items and the marker.
  ASSERT_EQ(widgets->calls.size(), 2u + 11u + 1u);
  // The game's 12 points become 12 * 144 / 72 = 24 pixels, while Paint still places cells 15
  // pixels apart: the spacing does not follow the density.
  EXPECT_EQ(widgets->calls[2], Paint(items[0].first, items[0].second, gui::clBlue, 24));
  EXPECT_EQ(widgets->calls.back(), Paint(2, 2, gui::clBlack, 24));
}

}  // namespace
}  // namespace game
