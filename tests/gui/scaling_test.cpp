#include "gui/scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gui {
namespace {

TEST(Scaling, UnknownZeroOrNegativePpiCountsAs96) {
  EXPECT_EQ(EffectivePpi(0), 96);
  EXPECT_EQ(EffectivePpi(-120), 96);
  EXPECT_EQ(EffectivePpi(std::numeric_limits<double>::quiet_NaN()), 96);
  EXPECT_EQ(EffectivePpi(std::numeric_limits<double>::infinity()), 96);
  EXPECT_EQ(EffectivePpi(144), 144);
  EXPECT_EQ(EffectivePpi(120.5), 120.5);
}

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

TEST(Scaling, FontPointsToPixels) {
  EXPECT_EQ(FontPixels(12, 96), 16);
  EXPECT_EQ(FontPixels(12, 144), 24);
  EXPECT_EQ(FontPixels(9, 96), 12);
  EXPECT_EQ(FontPixels(9, 144), 18);
}

FormLayout SampleLayout();

TEST(Scaling, SaturatesAtAbsurdPpi) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    int value;
    double ppi;
    int scaled;
    int fontPixels;  // of `value` points
  };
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
  const FormLayout huge = ScaleLayout(SampleLayout(), 1e9);
  EXPECT_EQ(huge.bounds, (TRect{412, 155, kMaxCoordinate, kMaxCoordinate}));
  EXPECT_EQ(huge.controls[2].bounds.height, kMaxCoordinate) << "the edit box's font height";
}

FormLayout SampleLayout() {
  FormLayout f;
  f.name = "Form1";
  f.bounds = {412, 155, 776, 464};
  f.clientWidth = 776;
  f.clientHeight = 464;
  f.controls = {{"Button1", ControlKind::Button, {136, 544, 75, 25}, "start", 0, "Button1Click"},
                {"Button2", ControlKind::Button, {581, 464, 75, 25}, "up", 1, "Button2Click"},
                {"Edit1", ControlKind::Edit, {217, 544, 80, 23}, "", 5, ""}};
  return f;
}

TEST(Scaling, LayoutKeepsStoredBoundsAt96) {
  const FormLayout stored = SampleLayout();
  const FormLayout scaled = ScaleLayout(stored, 96);
  EXPECT_EQ(scaled.bounds, stored.bounds);
  EXPECT_EQ(scaled.clientWidth, 776);
  EXPECT_EQ(scaled.clientHeight, 464);
  for (std::size_t i = 0; i < stored.controls.size(); ++i) {
    EXPECT_EQ(scaled.controls[i].bounds, stored.controls[i].bounds) << stored.controls[i].name;
  }
}

TEST(Scaling, LayoutAt144) {
  const FormLayout scaled = ScaleLayout(SampleLayout(), 144);
  EXPECT_EQ(scaled.bounds, (TRect{412, 155, 1164, 696}));
  EXPECT_EQ(scaled.clientWidth, 1164);
  EXPECT_EQ(scaled.clientHeight, 696);
  EXPECT_EQ(scaled.controls[0].bounds, (TRect{204, 816, 112, 38}));
  EXPECT_EQ(scaled.controls[1].bounds, (TRect{872, 696, 112, 38}));
  // The edit box's height follows its 18-pixel font rather than 23 × 1.5.
  EXPECT_EQ(scaled.controls[2].bounds, (TRect{326, 816, 120, 29}));
}

TEST(Scaling, LayoutAt112RoundsHalvesToEven) {
  const FormLayout scaled = ScaleLayout(SampleLayout(), 112);
  EXPECT_EQ(scaled.bounds, (TRect{412, 155, 905, 541}));            // 905.33, 541.33
  EXPECT_EQ(scaled.controls[0].bounds, (TRect{159, 635, 88, 29}));  // 158.67, 634.67, 87.5, 29.17
  EXPECT_EQ(scaled.controls[2].bounds.height, 25);  // sized to 9 pt at 112: 14 pixels
}

}  // namespace
}  // namespace gui
