// Benchmarks: one start and one step through our class library on the Qt widget set, beside
// the same game in plain Qt (plain_game.h), each maximised on a 1920 x 1080 screen at 96
// pixels per inch, alone on it while it is measured (the other is hidden, so that nothing
// covers the window measured and no repaint of it is dropped): Qt's offscreen platform by
// default, or the X display in DISPLAY with --xcb (a desktop with a window manager, so that
// the windows are maximised); and a soak run of a million random clicks on the recording
// widget set.
//
//   gridcollect_bench [--xcb] --benchmark_repetitions=20 --benchmark_min_time=0.05
//                     --benchmark_enable_random_interleaving=true
//
// Prints each benchmark's time and then the ratio of ours to plain Qt (of the medians when
// repeated). run_benchmarks.py runs it both ways and the start-up benchmark.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QWindow>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "app/form1.h"
#include "bench/qt/plain_game.h"
#include "game/field.h"
#include "gui/application.h"
#include "gui/layout.h"
#include "gui/qt/offscreen.h"
#include "gui/qt/qt_widgetset.h"
#include "gui/qt/window.h"
#include "gui/recording/recording_widgetset.h"

namespace {
// The blocks the program asks of the C library through malloc, calloc and realloc, which
// operator new comes to.
std::atomic<long> allocations{0};
}  // namespace

// glibc's own allocator under the program's, counting.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* malloc(std::size_t size) {
  ++allocations;
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  ++allocations;
  return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
  ++allocations;
  return __libc_realloc(block, size);
}
}

namespace {

gui::TApplication* ours = nullptr;
PlainGame* plain = nullptr;

// Our window and its buttons as Qt shows them: the top-level widget of the Qt widget set's
// window class, and its push buttons by caption.
QWidget* OurWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (dynamic_cast<gui::qt::Window*>(widget) != nullptr) return widget;
  }
  return nullptr;
}

QPushButton* Shown(gui::TButton* button) {
  for (QPushButton* shown : OurWindow()->findChildren<QPushButton*>()) {
    if (shown->text().toStdString() == button->Caption()) return shown;
  }
  std::fprintf(stderr, "no button \"%s\" on our window\n", button->Caption().c_str());
  std::abort();
}

// The allocations since `from`, per iteration of `state`, as a counter.
void CountAllocations(benchmark::State& state, long from) {
  state.counters["allocs_per_click"] = benchmark::Counter(static_cast<double>(allocations - from),
                                                          benchmark::Counter::kAvgIterations);
}

// Shows `shown` maximised and alone, and waits until the window system has shown it.
void Alone(QWidget* shown, QWidget* hidden) {
  hidden->hide();
  if (!shown->isVisible()) shown->showMaximized();
  for (int i = 0; i < 400; ++i) {
    QCoreApplication::processEvents();
    const bool exposed = shown->windowHandle() != nullptr && shown->windowHandle()->isExposed();
    if (exposed && shown->isMaximized() && !hidden->isVisible() && i >= 20) break;
    usleep(5000);
  }
}

void BM_Start_Ours(benchmark::State& state) {
  Alone(OurWindow(), plain);
  QPushButton* start = Shown(Form1->Button1);
  for (auto _ : state) {
    start->click();
    QCoreApplication::processEvents();
  }
}

void BM_Start_PlainQt(benchmark::State& state) {
  Alone(plain, OurWindow());
  for (auto _ : state) {
    plain->Button(0).click();
    QCoreApplication::processEvents();
  }
}

// Steps right and left again, so that the marker stays on the screen, after one "start".
void Steps(benchmark::State& state, QWidget* shown, QWidget* hidden, QPushButton* start,
           QPushButton* left, QPushButton* right) {
  Alone(shown, hidden);
  start->click();
  QCoreApplication::processEvents();
  bool toRight = true;
  const long before = allocations;
  for (auto _ : state) {
    (toRight ? right : left)->click();
    toRight = !toRight;
    QCoreApplication::processEvents();
  }
  CountAllocations(state, before);
}

void BM_Step_Ours(benchmark::State& state) {
  Steps(state, OurWindow(), plain, Shown(Form1->Button1), Shown(Form1->Button3),
        Shown(Form1->Button4));
}

void BM_Step_PlainQt(benchmark::State& state) {
  Steps(state, plain, OurWindow(), &plain->Button(0), &plain->Button(2), &plain->Button(3));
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
        // Seeded from the clock, as in the program: this executable takes the Qt set's.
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

// The main window's layout with 20,000 more numbers in a property it does not have: ordinary
// ones and ones beyond what a coordinate may be (read whole, then refused for the property),
// and ones beyond what a double holds (refused where the parser meets the first).
void BM_ReadLayout(benchmark::State& state) {
  static constexpr const char* kNumbers[] = {"12345", "1e30", "1e999"};
  std::string numbers;
  for (int i = 0; i < 20'000; ++i)
    numbers += std::string(i > 0 ? ", " : "") + kNumbers[state.range(0)];
  std::string layout(Form1->StoredLayout());
  layout.insert(layout.find('{') + 1, "\"X\": [" + numbers + "], ");
  const std::string refusal = state.range(0) == 2 ? "out of range" : "no property \"X\"";
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(gui::ParseLayout(layout, "TForm1"));
      state.SkipWithError("a layout with a property it does not have was read");
    } catch (const gui::LayoutError& e) {
      if (std::string(e.what()).find(refusal) == std::string::npos) state.SkipWithError(e.what());
    }
  }
  state.SetLabel(kNumbers[state.range(0)]);
}
BENCHMARK(BM_ReadLayout)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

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
  bool xcb = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--xcb") == 0) {
      xcb = true;
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      break;
    }
  }
  std::optional<gui::qt::OffscreenScreen> offscreen;
  std::optional<gui::qt::RuntimeFolder> runtime;
  if (!xcb) {
    offscreen.emplace("96");
  } else {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    runtime.emplace();
  }

  benchmark::Initialize(&argc, argv);
  ours = new gui::TApplication;
  ours->Scaled = true;
  ours->Initialize(std::make_unique<gui::QtWidgetSet>());
  ours->CreateForm(Form1);
  Form1->Show();
  plain = new PlainGame;
  for (int i = 0; i < 50; ++i) {
    QCoreApplication::processEvents();
    usleep(10000);
  }

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* what : {"Start", "Step"}) {
    const std::string name = what;
    const auto a = reporter.times.find("BM_" + name + "_Ours");
    const auto b = reporter.times.find("BM_" + name + "_PlainQt");
    if (a != reporter.times.end() && b != reporter.times.end()) {
      std::printf("%s (%s): ours / plain Qt = %.3f\n", what, xcb ? "xcb" : "offscreen",
                  a->second / b->second);
    }
  }
  delete plain;
  delete ours;
  benchmark::Shutdown();
  return 0;
}
