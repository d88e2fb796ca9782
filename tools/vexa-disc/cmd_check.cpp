// vexa-disc check DISCDIR: the disc linter for disc editors (disc_check.h); exit status 1 when it
// finds errors (notes alone leave it 0).
#include "tools/vexa-disc/commands.h"

#include "tools/vexa-disc/disc_check.h"

#include <QGuiApplication>

#include <cstdio>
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
  // The picture loader needs a GUI application object (host_main.cpp makes it).
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    std::fputs("vexa-disc check: no GUI application object\n", stderr);
    return 1;
  }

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
