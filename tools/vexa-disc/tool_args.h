// Command-line parsing shared by the commands of vexa-disc: flags, "--name=value" options and
// positional arguments, and the archive key option.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TToolArgs {
  std::vector<std::string> Flags;       // "--names", "--case" ...
  std::vector<std::string> Positional;  // everything not beginning with "--"
  std::vector<std::pair<std::string, std::string>> Values;  // "--layout=2" -> {"--layout", "2"}
};

// Splits args; "--" ends the options, so a PATTERN may begin with "--" after it.
TToolArgs SplitToolArgs(const std::vector<std::string>& args);

// The value of option name ("--archive-key"), if given (the last one wins).
std::optional<std::string> OptionValue(const TToolArgs& args, std::string_view name);

// A decimal number within [low, high], or nothing.
std::optional<int> ParseBoundedInt(std::string_view text, int low, int high);

// The archive key of --archive-key=N (0..255), the default key when absent, nothing (after a
// message on stderr) when the value is not a number of that range.
std::optional<unsigned char> ArchiveKeyOption(const TToolArgs& args);

// True when every flag and "--name=value" option of args is among the ones given; otherwise a
// message on stderr names the first unknown one.
bool OnlyKnownOptions(const TToolArgs& args, const std::vector<std::string_view>& flags,
                      const std::vector<std::string_view>& valueOptions);
