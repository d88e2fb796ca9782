// vexa-disc check DISCDIR: the disc linter for disc editors (disc_check.h); exit status 1 when it
// finds errors (notes alone leave it 0).
#include "tools/vexa-disc/commands.h"

#include "tools/vexa-disc/disc_check.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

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

  size_t errors = 0;
  size_t notes = 0;
  for (const TDiscFinding& finding : CheckDisc(location.Value())) {
    std::printf("%s%s\n", finding.Text.c_str(), finding.Note ? " (note)" : "");
    ++(finding.Note ? notes : errors);
  }
  const std::string noteCount = notes > 0 ? ", " + std::to_string(notes) + " note(s)" : "";
  if (errors == 0) {
    std::fprintf(stderr, "vexa-disc check: %s: no errors%s\n", location.Value().AppDir.c_str(),
                 noteCount.c_str());
    return 0;
  }
  std::fprintf(stderr, "vexa-disc check: %zu error(s)%s\n", errors, noteCount.c_str());
  return 1;
}
