// `vexa-disc unzip` against bsdtar, 7z and Info-ZIP unzip, each unpacking the same archive of
// about 100 MB of real files into a tmpfs directory: once as one 100 MB entry, once as a tree
// of a few thousand files (both made by Info-ZIP zip at its default level 6). Prints the time
// ratios against each peer at the end of the run.
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench/run_peer.h"
#include "bench/ratio_reporter.h"
#include "bench/zip_bench_corpus.h"

namespace fs = std::filesystem;

namespace {

const fs::path kWork = "/dev/shm/vexa-bench-unzip";

#ifndef VEXA_DISC_PATH
#define VEXA_DISC_PATH "vexa-disc"
#endif

std::string VexaDisc() {
  const char* path = std::getenv("VEXA_DISC");
  return path != nullptr ? path : VEXA_DISC_PATH;
}

struct TTool {
  std::string Name;
  std::vector<std::string> (*Command)(const std::string& archive, const std::string& out);
};

const TTool kTools[] = {
    {"vexa-disc", [](const std::string& a, const std::string& o) {
       return std::vector<std::string>{VexaDisc(), "unzip", a, o};
     }},
    {"bsdtar", [](const std::string& a, const std::string& o) {
       return std::vector<std::string>{"bsdtar", "-xf", a, "-C", o};
     }},
    {"7z", [](const std::string& a, const std::string& o) {
       return std::vector<std::string>{"7z", "x", "-y", "-o" + o, a};
     }},
    {"unzip", [](const std::string& a, const std::string& o) {
       return std::vector<std::string>{"unzip", "-q", "-o", a, "-d", o};
     }},
};

void Register(const std::string& corpus, const std::string& archive) {
  for (const TTool& tool : kTools) {
    benchmark::RegisterBenchmark(("Unzip/" + corpus + "/" + tool.Name).c_str(),
                                 [&tool, archive](benchmark::State& st) {
      const fs::path out = kWork / ("out-" + tool.Name);
      double cpuTotal = 0;
      for (auto _ : st) {
        fs::remove_all(out);
        fs::create_directories(out);
        const auto start = std::chrono::steady_clock::now();
        const TPeerRun run = RunPeer(tool.Command(archive, out.string()));
        if (!run.Ok) st.SkipWithError("tool failed");
        cpuTotal += run.CpuSeconds;
        st.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
      st.counters["child_cpu"] = cpuTotal / double(st.iterations());
      fs::remove_all(out);
    })->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  fs::remove_all(kWork);
  fs::create_directories(kWork / "tree");
  std::fprintf(stderr, "collecting about 100 MB of real files...\n");
  // Files of 1 KiB to 256 KiB make a tree of a few thousand files.
  const auto files = CollectRealFiles(100u << 20, 1024, 256u << 10);
  for (const auto& f : files) {
    const fs::path target = kWork / "tree" / f.RelativePath;
    fs::create_directories(target.parent_path());
    fs::copy_file(f.SourcePath, target, fs::copy_options::overwrite_existing);
  }
  {
    const TBenchBytes all = Concatenate(files);
    std::ofstream(kWork / "one.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(all.data()), std::streamsize(all.size()));
  }
  const std::string treeZip = (kWork / "tree.zip").string();
  const std::string oneZip = (kWork / "one.zip").string();
  std::system(("cd '" + (kWork / "tree").string() + "' && zip -q -r -6 '" + treeZip + "' .").c_str());
  std::system(("cd '" + kWork.string() + "' && zip -q -6 '" + oneZip + "' one.bin").c_str());
  std::fprintf(stderr, "%zu files, archives: %ju and %ju bytes\n", files.size(),
               uintmax_t(fs::file_size(treeZip)), uintmax_t(fs::file_size(oneZip)));

  Register("one-entry", oneZip);
  Register("tree", treeZip);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n== ratios (vexa-disc / peer: wall time, then CPU time of the programs)\n");
  for (const char* corpus : {"one-entry", "tree"}) {
    for (const char* peer : {"bsdtar", "7z", "unzip"}) {
      const std::string label = std::string(corpus) + ": vexa-disc / " + peer;
      const std::string ours = std::string("Unzip/") + corpus + "/vexa-disc";
      const std::string anchor = std::string("Unzip/") + corpus + "/" + peer;
      reporter.PrintRatio(label, ours, anchor, false);
      reporter.PrintCpuRatio(label, ours, anchor);
    }
  }
  fs::remove_all(kWork);
  benchmark::Shutdown();
  return 0;
}
