// --help and --version of the three programs through the real executables, without a display;
// vexa-disc COMMAND --help: every command has its usage, each option of the usage line
// explained, its exit statuses and an example; help goes to stdout with status 0, while "-h"
// after other arguments stays an ordinary argument.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "tests/scratch_dir.h"
#include "tests/tools/vexa_disc_run.h"

namespace {

const char* const kCommands[] = {"build", "dump",    "search", "options",
                                 "unzip", "zipinfo", "info",   "check", "shelf"};

class VexaDiscCommandHelp : public testing::TestWithParam<const char*> {};

TEST_P(VexaDiscCommandHelp, ExplainsUsageOptionsStatusesAndExample) {
  const TScratchDir scratch("help");
  const std::string command = GetParam();
  for (const TToolRun& run : {RunVexaDisc({command, "--help"}, scratch.Path()),
                              RunVexaDisc({command, "-h"}, scratch.Path())}) {
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    const std::string& text = run.Out;
    ASSERT_TRUE(text.starts_with("usage: vexa-disc " + command)) << text;
    EXPECT_NE(text.find("\nExit status:\n  0  "), std::string::npos) << text;
    EXPECT_NE(text.find("\n  2  usage error\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nExample:\n  vexa-disc " + command), std::string::npos) << text;

    // Every option named on the usage line is explained below it.
    const std::string usage = text.substr(0, text.find('\n'));
    const std::regex option(R"(\[(--[a-z-]+))");
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option);
         it != std::sregex_iterator(); ++it) {
      EXPECT_NE(text.find("\n  " + (*it)[1].str()), std::string::npos)
          << command << ": " << (*it)[1].str() << " is not explained";
    }
  }
  // "--help" after other arguments is help too; it is no valid argument of any command.
  const TToolRun late = RunVexaDisc({command, "x", "--help"}, scratch.Path());
  EXPECT_EQ(late.Status, 0);
  EXPECT_TRUE(late.Out.starts_with("usage: vexa-disc " + command)) << late.Out;
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, VexaDiscCommandHelp, testing::ValuesIn(kCommands));

TEST(VexaDiscHelp, ToolHelpListsEveryCommandAndArgumentsStayArguments) {
  const TScratchDir scratch("help");
  for (const char* option : {"--help", "-h"}) {
    const TToolRun run = RunVexaDisc({option}, scratch.Path());
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    for (const char* command : kCommands) {
      EXPECT_NE(run.Out.find(std::string("\n  vexa-disc ") + command), std::string::npos)
          << command;
      EXPECT_NE(run.Out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    }
  }
  // Without a command the usage is an error, on stderr, as before.
  const TToolRun none = RunVexaDisc({}, scratch.Path());
  EXPECT_EQ(none.Status, 2);
  EXPECT_EQ(none.Out, "");
  EXPECT_TRUE(none.Err.starts_with("usage:\n  vexa-disc build")) << none.Err;
  EXPECT_EQ(RunVexaDisc({"nieznane", "--help"}, scratch.Path()).Status, 2);

  // A PATTERN "-h" is searched for; "--help" after "--" is a PATTERN too.
  for (const TToolRun& search : {RunVexaDisc({"search", "brak", "-h"}, scratch.Path()),
                                 RunVexaDisc({"search", "--", "brak", "--help"}, scratch.Path())}) {
    EXPECT_EQ(search.Status, 1);
    EXPECT_EQ(search.Out, "");
    EXPECT_NE(search.Err.find("brak"), std::string::npos) << search.Err;
  }
}

TEST(ProgramOptions, HelpAndVersionNeedNoDisplay) {
  const TScratchDir scratch("help");
  // The GUI programs answer before Qt starts: without a display Qt would abort them.
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(variable);
  const struct {
    const char* Path;
    const char* Name;
  } programs[] = {{"browser/app/vexa_cds", "vexa_cds"},
                  {"slajdy/slajdy", "slajdy"},
                  {"tools/vexa-disc/vexa-disc", "vexa-disc"},
                  {"shelf/polka/vexa-polka", "vexa-polka"}};
  for (const auto& program : programs) {
    const std::string name = program.Name;
    for (const char* option : {"--help", "-h"}) {
      const TToolRun help = RunBuiltProgram(program.Path, {option}, scratch.Path());
      EXPECT_EQ(help.Status, 0) << name << " " << option << ": " << help.Err;
      EXPECT_TRUE(help.Out.starts_with("usage:")) << name << ": " << help.Out;
      EXPECT_NE(help.Out.find(name + " "), std::string::npos) << name << ": " << help.Out;
      EXPECT_NE(help.Out.find("--version"), std::string::npos) << name;
    }
    const TToolRun version = RunBuiltProgram(program.Path, {"--version"}, scratch.Path());
    EXPECT_EQ(version.Status, 0) << name << ": " << version.Err;
    const std::string versionLine = name + R"( \d+\.\d+\.\d+\n)";
    const std::string licenceLine =
        R"(Licence: GNU General Public License, version 2 or \(at your option\) any later version\n)";
    EXPECT_TRUE(std::regex_match(version.Out, std::regex(versionLine + licenceLine)))
        << version.Out;
  }
}

}  // namespace
