/*
 * Hands a command over to the helper program by exec, trying the helper beside this executable and
 * then the install's relative helper folder. If neither exec succeeds, it prints one message and
 * returns 1.
 */
#include "tools/vexa-disc/host_commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {
constexpr const char* kHelperName = "vexa-disc-host";
}  // namespace

int RunHostCommand(char** argv) {
  std::error_code error;
  const std::filesystem::path dir =
      std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  const std::filesystem::path places[] = {
      dir / kHelperName, (dir / VEXA_HOST_HELPER_DIR / kHelperName).lexically_normal()};
  int reason = ENOENT;
  for (const std::filesystem::path& place : places) {
    execv(place.c_str(), argv);
    // An error other than a missing file (no execute permission, say) replaces ENOENT as the
    // reason. The message always names the install path.
    if (errno != ENOENT) reason = errno;
  }
  std::fprintf(stderr, "vexa-disc %s: cannot start %s: %s\n", argv[1], places[1].c_str(),
               std::strerror(reason));
  return 1;
}
