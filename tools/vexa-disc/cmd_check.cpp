// vexa-disc check DISCDIR: the disc linter for disc editors (disc_check.h); exit status 1 when it
// finds errors.
#include "tools/vexa-disc/commands.h"

#include "tools/vexa-disc/disc_check.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

int CmdCheck(const TArgs& args) {
  if (args.size() != 1) {
    std::fputs("usage: vexa-disc check DISCDIR\n", stderr);
    return 2;
  }
  const auto location = FindDiscLocation(args[0]);
  if (!location) {
    std::fprintf(stderr, "vexa-disc check: %s\n", location.Error().Message.c_str());
    return 1;
  }
  // The picture loader needs a GUI application object; no window is ever shown.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int argc = 1;
  char name[] = "vexa-disc";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);

  const std::vector<std::string> findings = CheckDisc(location.Value());
  for (const std::string& finding : findings) std::printf("%s\n", finding.c_str());
  if (findings.empty()) {
    std::fprintf(stderr, "vexa-disc check: %s: no errors\n", location.Value().AppDir.c_str());
    return 0;
  }
  std::fprintf(stderr, "vexa-disc check: %zu error(s)\n", findings.size());
  return 1;
}
