// The main window's category tree built from 1,000, 10,000 and 100,000 categories (a tree ten
// wide at every level, keys in mixed letter case as catalogues write them), offscreen. The build
// is linear when the time per category stays the same: the ratio of the time per category at
// 100,000 to that at 1,000 has the target <= 2.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "bench/ratio_reporter.h"
#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"

namespace {

constexpr int kSizes[] = {1000, 10000, 100000};

std::string Name(int count) { return "BM_CategoryTree" + std::to_string(count); }

// Category i > 9 hangs under category (i - 10) / 10: every category has up to ten children.
// The records view their texts, which texts keeps.
void FillCategories(TCatalogue& catalogue, std::deque<std::string>& texts, int count) {
  catalogue.Layout1Categories.clear();
  auto keep = [&texts](std::string text) -> std::string_view {
    return texts.emplace_back(std::move(text));
  };
  for (int i = 0; i < count; ++i) {
    TPanelElement category;
    category.ParentKey = i < 10 ? "root" : keep("kat" + std::to_string((i - 10) / 10));
    category.Key = keep("KAT" + std::to_string(i));
    category.Caption = keep("Kategoria " + std::to_string(i));
    catalogue.Layout1Categories.push_back(std::move(category));
  }
  catalogue.Layout1CategoryCount = count;
  catalogue.UseLayout(1);
}

void BuildTree(benchmark::State& state, int count) {
  TScopedBrowserState scoped;
  std::deque<std::string> texts;
  FillCategories(scoped.State().Catalogue, texts, count);
  TfrmMain form;
  int nodes = 0;
  for (auto _ : state) {
    form.AddCategoryNodes(nullptr, "root");
    state.PauseTiming();
    nodes = 0;
    for (QTreeWidgetItemIterator it(form.TreeKategorie); *it; ++it) ++nodes;
    form.TreeKategorie->clear();
    state.ResumeTiming();
  }
  if (nodes != count) state.SkipWithError("the tree does not hold every category");
  state.counters["nodes"] = nodes;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  for (const int count : kSizes) {
    benchmark::RegisterBenchmark(Name(count).c_str(), [count](benchmark::State& state) {
      BuildTree(state, count);
    })->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::string smallest = Name(kSizes[0]);
  const std::string largest = Name(kSizes[2]);
  if (reporter.Has(smallest) && reporter.Has(largest)) {
    for (const int count : kSizes) {
      std::printf("%7d categories: %.2f us per category\n", count,
                  reporter.Seconds(Name(count)) / count * 1e6);
    }
    const double ratio = (reporter.Seconds(largest) / kSizes[2]) /
                         (reporter.Seconds(smallest) / kSizes[0]);
    std::printf("time per category, 100,000 / 1,000: %.2f (target <= 2: linear)\n", ratio);
  }
  benchmark::Shutdown();
  return 0;
}
