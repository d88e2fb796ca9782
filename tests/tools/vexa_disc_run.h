// Runs the vexa-disc executable of the build tree for tests and captures what it prints.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct TToolRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

inline std::string ShellQuote(const std::string& s) {
  std::string quoted = "'";
  for (const char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Runs a program of the build tree (a path below it) with args; its stdout and stderr go through
// files in scratch.
inline TToolRun RunBuiltProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::filesystem::path& scratch) {
  std::string command = ShellQuote(VEXA_BINARY_DIR "/" + program);
  for (const auto& a : args) command += " " + ShellQuote(a);
  const auto out = scratch / "tool.out";
  const auto err = scratch / "tool.err";
  command += " >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string());
  const int raw = std::system(command.c_str());
  TToolRun run;
  run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.Out = ReadFileText(out);
  run.Err = ReadFileText(err);
  return run;
}

// Runs vexa-disc with args.
inline TToolRun RunVexaDisc(const std::vector<std::string>& args,
                            const std::filesystem::path& scratch) {
  return RunBuiltProgram("tools/vexa-disc/vexa-disc", args, scratch);
}
