// The options every program of the project answers before it opens a window or reads a disc:
// "--help" or "-h" prints the program's help, "--version" its name and version and, on a second
// line, its licence; both go to stdout and end the program with status 0. They are looked for as
// the first argument only, so any later argument (a search pattern, a folder) keeps its meaning.
#pragma once

#include <optional>
#include <string_view>

// The project's version, as the build sets it.
extern const char* const kVexaVersion;
// The licence, as --version states it on the line after the version.
extern const char* const kVexaLicence;

// Nothing when the first argument asks for neither (the program goes on); else the exit status,
// after the text was printed.
std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv, std::string_view help);
