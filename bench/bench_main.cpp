// Benchmarks: one start and one step through our class library on the Qt widget set, beside
// the same painting done with plain Qt calls, on a maximised 1920 × 1080 offscreen window;
// and a soak run of a million random clicks on the recording widget set.
//
//   gridcollect_bench --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true
//
// Prints each benchmark's time and then the ratio of ours to plain Qt (of the medians when
// repeated; single runs of the start vary by a fifth from run to run).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "app/form1.h"
#include "game/field.h"
#include "game/play.h"
#include "gui/application.h"
#include "gui/qt/qt_widgetset.h"
#include "gui/recording/recording_widgetset.h"

namespace {

gui::TApplication* ours = nullptr;

gui::QtWidgetSet& Qt() {
  return dynamic_cast<gui::QtWidgetSet&>(*ours->Widgets());
}

void Click(gui::TButton* button) {
  static_cast<QPushButton*>(Qt().Widget(button->WidgetHandle()))->click();
}

// The same work done with plain Qt: a bare widget that paints the glyphs into an image of
// its client area and repaints from it, with a line edit for the tally.
class BareField : public QWidget {
 public:
  BareField()
      : edit_(this),
        start_(QStringLiteral("start"), this),
        right_(QStringLiteral("right"), this),
        left_(QStringLiteral("left"), this) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    edit_.setGeometry(217, 544, 80, 23);
    start_.setGeometry(136, 544, 75, 25);
    left_.setGeometry(520, 512, 75, 25);
    right_.setGeometry(640, 512, 75, 25);
    QObject::connect(&start_, &QPushButton::clicked, this, [this] { Start(seed_++); });
    QObject::connect(&right_, &QPushButton::clicked, this, [this] { Step(1); });
    QObject::connect(&left_, &QPushButton::clicked, this, [this] { Step(-1); });
    showMaximized();
  }

  QPushButton& StartButton() { return start_; }
  QPushButton& StepButton(bool right) { return right ? right_ : left_; }

 private:
  void Start(std::uint32_t seed) {
    if (image_.size() != size()) image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(Qt::white);
    repaint();
    QFont f = font();
    f.setPixelSize(16);
    font_ = f;
    std::mt19937 random(seed);
    for (int i = 0; i < 11; ++i) {
      const int c = game::RandomBelow(random, 50) + 3;
      const int r = game::RandomBelow(random, 20) + 3;
      Glyph(15 * c, 15 * r, Qt::blue);
    }
    Glyph(30, 30, Qt::black);
    x_ = 2;
  }

  void Step(int dx) {
    x_ += dx;
    edit_.setText(QString::number(count_));
    Glyph(15 * x_, 30, Qt::black);
    Glyph(15 * (x_ - dx), 30, Qt::white);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter(this).drawImage(e->rect().topLeft(), image_, e->rect());
  }

 private:
  void Glyph(int x, int y, QColor color) {
    const QFontMetrics m(font_);
    const QRect box(x, y, m.horizontalAdvance(QStringLiteral("#")), m.height());
    QPainter p(&image_);
    p.fillRect(box, Qt::white);
    p.setFont(font_);
    p.setPen(color);
    p.drawText(x, y + m.ascent(), QStringLiteral("#"));
    p.end();
    update(box);
  }

  QLineEdit edit_;
  QPushButton start_;
  QPushButton right_;
  QPushButton left_;
  std::uint32_t seed_ = 0;
  QImage image_;
  QFont font_;
  int x_ = 2;
  int count_ = 0;
};

BareField* bare = nullptr;

void BM_Start_Ours(benchmark::State& state) {
  for (auto _ : state) {
    Click(Form1->Button1);
    QCoreApplication::processEvents();
  }
}

void BM_Start_PlainQt(benchmark::State& state) {
  for (auto _ : state) {
    bare->StartButton().click();
    QCoreApplication::processEvents();
  }
}

void BM_Step_Ours(benchmark::State& state) {
  Click(Form1->Button1);
  QCoreApplication::processEvents();
  bool right = true;
  for (auto _ : state) {
    Click(right ? Form1->Button4 : Form1->Button3);
    right = !right;
    QCoreApplication::processEvents();
  }
}

void BM_Step_PlainQt(benchmark::State& state) {
  bare->StartButton().click();
  QCoreApplication::processEvents();
  bool right = true;
  for (auto _ : state) {
    bare->StepButton(right).click();
    right = !right;
    QCoreApplication::processEvents();
  }
}

BENCHMARK(BM_Start_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Start_PlainQt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step_PlainQt)->Unit(benchmark::kMicrosecond);

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A million random clicks through the real window class on the recording widget set. The
// tally must equal a count kept here from what was painted: the blue cells of each game and
// the marker's walk.
void BM_Soak_MillionClicks(benchmark::State& state) {
  for (auto _ : state) {
    gui::TApplication app;
    auto owned = std::make_unique<gui::RecordingWidgetSet>();
    gui::RecordingWidgetSet* widgets = owned.get();
    app.Initialize(std::move(owned));
    TForm1* form = nullptr;
    app.CreateForm(form);
    const std::int32_t tallyBefore = game::licznik;

    std::mt19937 random(20261220);
    std::set<std::pair<int, int>> items;
    std::pair<int, int> marker{game::x, game::y};
    long collected = 0;
    long rssAfterWarmUp = 0;
    gui::TButton* const buttons[] = {form->Button2, form->Button3, form->Button4, form->Button5};
    const std::pair<int, int> moves[] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    constexpr long kClicks = 1'000'000;
    for (long i = 0; i < kClicks; ++i) {
      if (random() % 40 == 0) {
        widgets->tick = random();
        widgets->calls.clear();
        widgets->Click(form->Button1->WidgetHandle());
        items.clear();
        for (const auto& call : widgets->calls) {
          if (call.op == gui::RecordingWidgetSet::Op::PaintText && call.font.color == gui::clBlue) {
            items.emplace(call.x / 15, call.y / 15);
          }
        }
        marker = {2, 2};
      } else {
        const auto d = random() % 4;
        widgets->Click(buttons[d]->WidgetHandle());
        marker.first += moves[d].first;
        marker.second += moves[d].second;
        collected += static_cast<long>(items.erase(marker));
      }
      widgets->calls.clear();
      if (i == kClicks / 10) rssAfterWarmUp = ResidentKiB();
    }
    const long growth = ResidentKiB() - rssAfterWarmUp;
    state.counters["collected"] = static_cast<double>(collected);
    state.counters["rss_growth_KiB"] = static_cast<double>(growth);
    if (game::licznik - tallyBefore != collected) {
      state.SkipWithError("the tally differs from the items stepped on");
    } else if (growth > 1024) {
      state.SkipWithError("memory grew during the soak run");
    }
  }
}
BENCHMARK(BM_Soak_MillionClicks)->Iterations(1)->Unit(benchmark::kMillisecond);

// Prints as usual and remembers each benchmark's real time per iteration: the median when
// there are repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median) {
        times[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("gridcollect-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  std::ofstream(dir / "screen.json")
      << R"({"screens":[{"name":"S","x":0,"y":0,"width":1920,"height":1080,)"
      << R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + (dir / "screen.json").string()).c_str(), 1);
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);

  benchmark::Initialize(&argc, argv);
  ours = new gui::TApplication;
  ours->Scaled = true;
  ours->Initialize(std::make_unique<gui::QtWidgetSet>());
  ours->CreateForm(Form1);
  Form1->Show();
  bare = new BareField;
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* what : {"Start", "Step"}) {
    const std::string name = what;
    const auto a = reporter.times.find("BM_" + name + "_Ours");
    const auto b = reporter.times.find("BM_" + name + "_PlainQt");
    if (a != reporter.times.end() && b != reporter.times.end()) {
      std::printf("%s: ours / plain Qt = %.3f\n", what, a->second / b->second);
    }
  }
  delete bare;
  delete ours;
  benchmark::Shutdown();
  std::filesystem::remove_all(dir);
  return 0;
}
