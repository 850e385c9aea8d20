/*
 * Checks the arithmetic from design units at 96 pixels per inch to device pixels, for plain
 * lengths, font sizes in points and a whole form layout. Resolutions run from ordinary ones to
 * zero, NaN and infinity, where results must still be usable sizes.
 */
#include "gui/scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gui {
namespace {

TEST(Scaling, UnknownZeroOrNegativePpiCountsAs96) {
  EXPECT_EQ(EffectivePpi(0), 96);
  EXPECT_EQ(EffectivePpi(-120), 96);
  // NaN compares false with everything, so a check for `ppi <= 0` alone would let it through.
  EXPECT_EQ(EffectivePpi(std::numeric_limits<double>::quiet_NaN()), 96);
  EXPECT_EQ(EffectivePpi(std::numeric_limits<double>::infinity()), 96);
  EXPECT_EQ(EffectivePpi(144), 144);
  EXPECT_EQ(EffectivePpi(120.5), 120.5);
}

// 75 at 144 is 75 * 144 / 96 = 112.5 and goes down to 112, while 25 gives 37.5 and goes up to 38;
// rounding halves away from zero would give 113 for the first.
TEST(Scaling, RoundsHalvesToEven) {
  struct Case {
    int value;
    double ppi;
    int scaled;
  };
  const Case cases[] = {
      {75, 144, 112},    // 112.5
      {25, 144, 38},     // 37.5
      {581, 144, 872},   // 871.5
      {217, 144, 326},   // 325.5
      {75, 112, 88},     // 87.5
      {581, 112, 678},   // 677.83
      {-75, 144, -112},  // -112.5
      {776, 96, 776},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaleValue(c.value, c.ppi), c.scaled) << c.value << " at " << c.ppi;
  }
}

// A point is 1/72 inch: 12 * 96 / 72 = 16.
TEST(Scaling, FontPointsToPixels) {
  EXPECT_EQ(FontPixels(12, 96), 16);
  EXPECT_EQ(FontPixels(12, 144), 24);
  EXPECT_EQ(FontPixels(9, 96), 12);
  EXPECT_EQ(FontPixels(9, 144), 18);
}

TEST(Scaling, SaturatesAtAbsurdPpi) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    int value;
    double ppi;
    int scaled;
    int fontPixels;  // of `value` points
  };
  // Lengths stop at `kMaxCoordinate` in either direction and may shrink to 0, but a font never
  // goes below 1 pixel, even for negative points. In the last row 9 * 10000 / 96 = 937.5 rounds to
  // the even 938.
  const Case cases[] = {
      {776, 1e9, kMaxCoordinate, kMaxCoordinate},
      {-776, 1e9, -kMaxCoordinate, 1},
      {kMaxCoordinate, 1e300, kMaxCoordinate, kMaxCoordinate},
      {776, 1e-9, 0, 1},
      {9, 4.9e-324, 0, 1},
      {776, kNaN, 776, 1035},  // counts as 96
      {776, kInf, 776, 1035},
      {776, -kInf, 776, 1035},
      {9, 10000, 938, 1250},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaleValue(c.value, c.ppi), c.scaled) << c.value << " at " << c.ppi;
    EXPECT_EQ(FontPixels(c.value, c.ppi), c.fontPixels) << c.value << " pt at " << c.ppi;
  }
  FormLayout layout;
  layout.bounds = {412, 155, 776, 464};
  layout.controls = {{.name = "Edit1", .kind = ControlKind::Edit, .bounds = {217, 544, 80, 23}}};
  const FormLayout huge = ScaleLayout(layout, 1e9);
  // Left and top stay 412 and 155: only the form's size is scaled.
  EXPECT_EQ(huge.bounds, (TRect{412, 155, kMaxCoordinate, kMaxCoordinate}));
  EXPECT_EQ(huge.controls[0].bounds.height, kMaxCoordinate) << "the edit box's font height";
}

}  // namespace
}  // namespace gui
