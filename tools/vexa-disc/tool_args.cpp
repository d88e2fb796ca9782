/*
 * Splits a command line into flags, "--name=value" options and positional arguments, then answers
 * questions about that split. A command calls SplitToolArgs first; OnlyKnownOptions then rejects
 * any option it does not list, and OptionValue, ParseBoundedInt and ArchiveKeyOption read and
 * check the option values.
 */
#include "tools/vexa-disc/tool_args.h"

#include <charconv>
#include <cstdio>

#include "browser/search/arch.h"

TToolArgs SplitToolArgs(const std::vector<std::string>& args) {
  TToolArgs result;
  bool optionsEnded = false;
  for (const auto& a : args) {
    // After "--", and for any argument not starting with "--" (such as "-x" or "-"), the argument
    // is positional.
    if (optionsEnded || !a.starts_with("--")) {
      result.Positional.push_back(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (const auto eq = a.find('='); eq != std::string::npos) {
      result.Values.emplace_back(a.substr(0, eq), a.substr(eq + 1));
    } else {
      result.Flags.push_back(a);
    }
  }
  return result;
}

std::optional<std::string> OptionValue(const TToolArgs& args, std::string_view name) {
  std::optional<std::string> value;
  for (const auto& [key, v] : args.Values) {
    // There is no break, so a later occurrence overwrites an earlier one.
    if (key == name) value = v;
  }
  return value;
}

std::optional<int> ParseBoundedInt(std::string_view text, int low, int high) {
  int value = 0;
  // from_chars accepts a leading '-' but not '+' or spaces. Empty text and values beyond int fail
  // through ec.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects trailing characters such as "12x"; with 0..255, "256" gives nothing.
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::optional<unsigned char> ArchiveKeyOption(const TToolArgs& args) {
  const auto text = OptionValue(args, "--archive-key");
  if (!text) return kDefaultArchiveKey;
  const auto key = ParseBoundedInt(*text, 0, 255);
  if (!key) {
    std::fprintf(stderr, "vexa-disc: --archive-key needs a number from 0 to 255, not '%s'\n",
                 text->c_str());
    return std::nullopt;
  }
  // The 0..255 range check above keeps this cast from wrapping.
  return static_cast<unsigned char>(*key);
}

bool OnlyKnownOptions(const TToolArgs& args, const std::vector<std::string_view>& flags,
                      const std::vector<std::string_view>& valueOptions) {
  const auto known = [](const std::vector<std::string_view>& list, std::string_view name) {
    for (const auto k : list) {
      if (k == name) return true;
    }
    return false;
  };
  // Flags are checked before values, so an unknown flag is reported even when an unknown value
  // option comes earlier on the command line.
  for (const auto& f : args.Flags) {
    if (!known(flags, f)) {
      std::fprintf(stderr, "vexa-disc: unknown option '%s'\n", f.c_str());
      return false;
    }
  }
  for (const auto& [key, value] : args.Values) {
    if (!known(valueOptions, key)) {
      std::fprintf(stderr, "vexa-disc: unknown option '%s'\n", key.c_str());
      return false;
    }
  }
  return true;
}
