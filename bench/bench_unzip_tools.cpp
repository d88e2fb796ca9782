// `vexa-disc unzip` against bsdtar, 7z and Info-ZIP unzip, each unpacking the same archive into
// a tmpfs directory: about 100 MB of real files as one entry and as a tree of a few thousand
// files (both made by Info-ZIP zip at its default level 6), and one 100 MB entry of random bytes
// (Deflate at level 6: stored blocks). The tools run in interleaved rounds; the ratios against
// bsdtar are printed beside their targets, the others for the record.
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench/interleaved_rounds.h"
#include "bench/run_peer.h"
#include "bench/zip_bench_corpus.h"
#include "tests/zip/zip_test_support.h"

namespace fs = std::filesystem;

namespace {

const fs::path kWork = "/dev/shm/vexa-bench-unzip";
constexpr int kRounds = 9;
TInterleavedRounds gRounds;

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

// One run of a tool into an empty folder, its wall time; the output goes before the next run.
std::optional<double> TimeTool(const TTool& tool, const std::string& archive) {
  const fs::path out = kWork / ("out-" + tool.Name);
  std::error_code ec;
  fs::remove_all(out, ec);
  fs::create_directories(out, ec);
  const auto start = std::chrono::steady_clock::now();
  const TPeerRun run = RunPeer(tool.Command(archive, out.string()));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fs::remove_all(out, ec);
  if (!run.Ok) return std::nullopt;
  return seconds;
}

void Register(const std::string& corpus, const std::string& archive) {
  const auto run = [corpus, archive](benchmark::State& st) {
    std::vector<TContender> contenders;
    for (const TTool& tool : kTools) {
      contenders.push_back({tool.Name, [&tool, archive] { return TimeTool(tool, archive); }});
    }
    gRounds.Run(st, corpus, contenders);
  };
  benchmark::RegisterBenchmark(("Unzip/" + corpus).c_str(), run)
      ->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);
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

  const std::string randomZip = (kWork / "random.zip").string();
  {
    const TBenchBytes random = RandomBytes(100u << 20);
    const TBytes zip = BuildZip({DeflateEntry("random.bin", ZlibDeflate(random, 6), random)});
    std::ofstream(randomZip, std::ios::binary)
        .write(reinterpret_cast<const char*>(zip.data()), std::streamsize(zip.size()));
  }

  const struct {
    const char* Corpus;
    std::string Archive;
    double Target;  // against bsdtar
  } corpora[] = {{"one-entry", oneZip, 0.75}, {"tree", treeZip, 0.75}, {"random", randomZip, 0.65}};
  for (const auto& c : corpora) Register(c.Corpus, c.Archive);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n== ratios (vexa-disc / peer, wall time), medians of %d interleaved rounds\n",
              kRounds);
  for (const auto& c : corpora) {
    gRounds.PrintRatio(c.Corpus, "vexa-disc", "bsdtar", c.Target);
    gRounds.PrintRatio(c.Corpus, "vexa-disc", "7z", 0);
    gRounds.PrintRatio(c.Corpus, "vexa-disc", "unzip", 0);
  }
  fs::remove_all(kWork);
  benchmark::Shutdown();
  return 0;
}
