// vexa-disc options FILE: the settings as the browser reads them from FILE, one field a line.
#include <cstdio>
#include <string>
#include <string_view>

#include "browser/settings/ini_tools.h"
#include "base/code_page.h"
#include "tools/vexa-disc/commands.h"
#include "tools/vexa-disc/text_out.h"

namespace {

}  // namespace

int CmdOptions(const TArgs& args) {
  if (args.size() != 1 || args[0].starts_with("-")) {
    std::fputs("usage: vexa-disc options FILE\n", stderr);
    return 2;
  }
  TOption options;
  // A file the browser would not read (a fifo, a device, too large) gives the defaults, as there.
  if (const TIniReadStatus read = LoadOptions(options, args[0]); !read.Ok()) {
    std::fprintf(stderr, "vexa-disc options: %s: not read, the defaults follow\n",
                 read.Error.Message.c_str());
  }
  const std::pair<const char*, std::string> lines[] = {
      {"Animacja", options.Animacja ? "1" : "0"},
      {"Koniec", options.Koniec ? "1" : "0"},
      {"InterfejsN", std::to_string(options.InterfejsN)},
      {"Efekt", options.Efekt ? "1" : "0"},
      {"Dymki", std::to_string(options.Dymki)},
      {"Dzwiek", std::to_string(options.Dzwiek)},
      {"Sciezka", OutputText(options.Sciezka)},
      {"CDBrowser", options.CDBrowser ? "1" : "0"},
      {"Drzewo", std::to_string(options.Drzewo)},
      {"ArchiveKey", std::to_string(options.ArchiveKey)},
  };
  for (const auto& [name, value] : lines) std::printf("%s\t%s\n", name, value.c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}
