// Runs one host-layer call and prints its outcome. The platform tests run it as an unprivileged
// user (setpriv), since root may read and write any file whatever its mode.
//   platform_helper open PATH        prints ShellOpen's code
//   platform_helper copy SRC DST     prints "ok" or the copy's error
#include "platform/host_files.h"
#include "platform/shell_open.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "open") == 0) {
    std::printf("%d\n", ShellOpen(argv[2]));
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "copy") == 0) {
    const TStatus copied = CopyHostFile(argv[2], argv[3]);
    std::printf("%s\n", copied ? "ok" : copied.Error().Message.c_str());
    return copied ? 0 : 1;
  }
  return 2;
}
