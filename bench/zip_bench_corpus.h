// Corpora for the ZIP benchmarks, made at benchmark time: real files collected from /usr/share
// and /usr/lib (text, manuals, binaries, some already compressed), a highly compressible log,
// and random bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using TBenchBytes = std::vector<uint8_t>;

struct TCorpusFile {
  std::string RelativePath;  // below the root it came from, prefixed with the root's name
  std::string SourcePath;
  uint64_t Size = 0;
};

// Regular files (no links) of minSize to maxSize bytes until total bytes are reached.
std::vector<TCorpusFile> CollectRealFiles(uint64_t total, uint64_t minSize,
                                          uint64_t maxSize = 8u << 20);
TBenchBytes Concatenate(const std::vector<TCorpusFile>& files);
TBenchBytes CompressibleLog(size_t size);
TBenchBytes RandomBytes(size_t size);
