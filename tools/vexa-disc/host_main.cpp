// vexa-disc-host: the commands of vexa-disc that ask the host, decode pictures or mount a disc
// image (host_commands.h), started by vexa-disc with the arguments it was given.
#include "base/message_language.h"
#include "platform/termination_signals.h"
#include "tools/vexa-disc/commands.h"
#include "tools/vexa-disc/image_argument.h"

#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

struct THostCommand {
  const char* Name;
  int (*Run)(const TArgs&);
};

// Every command that reads a disc; dump and search come here only when given an image, shelf
// for all but its search.
constexpr THostCommand kHostCommands[] = {
    {"info", CmdInfo}, {"check", CmdCheck}, {"dump", CmdDump}, {"search", CmdSearch},
    {"shelf", CmdShelf}};

// Qt's guess at a runtime folder when XDG_RUNTIME_DIR is unset (a cron job, a login over ssh)
// is no concern of a command-line tool, which never uses one; Qt's other warnings still show.
QtMessageHandler gQtMessages = nullptr;

void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1StringView("QStandardPaths: "))) return;
  if (gQtMessages) gQtMessages(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  // Ctrl+C, kill, a closed terminal and a closed pipe (`| head`) unmount an image mounted here
  // before the run ends; first, before any thread starts.
  EndOnTerminationSignals();
  SetMessageLanguage(TMessageLanguage::English);
  gQtMessages = qInstallMessageHandler(FilterQtMessages);
  const std::string_view name = argv[1];
  for (const THostCommand& c : kHostCommands) {
    if (name != c.Name) continue;
    TArgs args(argv + 2, argv + argc);
    // The shelf reads its images in place: no image to mount, no application object.
    if (name == "shelf") return c.Run(args);
    // The run's one application object, made before an image is mounted (the udisks way talks
    // over D-Bus through it) and gone only after it is unmounted. check decodes screenshots,
    // which takes a GUI one; it never shows a window.
    static int appArgc = 1;
    static char appName[] = "vexa-disc";
    static char* appArgv[] = {appName, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (name == "check") {
      // Its GUI object may print the platform's start-up warnings: a file that is no image is
      // refused before it is made, with nothing else printed.
      if (const auto status = RefuseNonImageArgument(args)) return *status;
      if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
      app = std::make_unique<QGuiApplication>(appArgc, appArgv);
    } else {
      app = std::make_unique<QCoreApplication>(appArgc, appArgv);
    }
    const TArgs given = args;
    TMountedImage image;  // unmounted when the command is done, before app goes
    {
      // A signal during the mount waits for it, and then unmounts it.
      const TTerminationHold hold;
      if (const auto status = OpenImageArgument(args, image)) return *status;
      SetTerminationCleanup([&image] { image.Release(); });
    }
    const int status = name == "info" && !image.Empty() && !given.empty()
                           ? CmdInfoOnImage(given[0], image.MountPoint(), args)
                           : c.Run(args);
    const TTerminationHold hold;
    SetTerminationCleanup({});
    image.Release();
    return status;
  }
  std::fprintf(stderr, "vexa-disc: unknown command '%s'\n", argv[1]);
  return 2;
}
