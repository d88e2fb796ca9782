// A stand-in for the browser's entry in the single-copy tests: takes the lock as the browser does
// and says what it found.
//   instance_helper LOCK probe         prints "first" or "running" and ends (exit code 0)
//   instance_helper LOCK hold          prints "first" and keeps the lock until killed
//   instance_helper LOCK hold-child    the same, after starting "sleep 60" (its pid is printed)
//   instance_helper LOCK hold-launch   the same, after launching "sleep 5" as the shell's open
//                                      does, watched for its exit status
#include "platform/detached_launch.h"
#include "platform/single_instance.h"

#include <QCoreApplication>

#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  TSingleInstance instance;
  const TInstanceState state = instance.Acquire(argv[1]);
  if (state == TInstanceState::AlreadyRunning) {
    std::puts("running");
    return 0;  // the browser's second copy ends silently with 0
  }
  if (state == TInstanceState::Unguarded) {
    std::puts("unguarded");
    return 3;
  }
  if (std::strcmp(argv[2], "hold-child") == 0) {
    const pid_t child = fork();
    if (child == 0) {
      execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
      _exit(127);
    }
    std::printf("child %d\n", static_cast<int>(child));
  }
  if (std::strcmp(argv[2], "hold-launch") == 0) {
    static int appArgc = 1;
    static QCoreApplication app(appArgc, argv);
    if (!StartDetached("/bin/sleep", {"5"}, "", [](int, long long) {})) return 4;
  }
  std::puts("first");
  std::fflush(stdout);
  if (std::strcmp(argv[2], "probe") == 0) return 0;
  for (;;) pause();
}
