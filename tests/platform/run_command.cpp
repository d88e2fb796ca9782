/*
 * Forks and execs argv with stdout and stderr sent to one pipe, reads that pipe to end of file,
 * then reaps the child. ExitCode is -1 when the pipe or fork failed or the child did not exit
 * normally. 126 means chdir failed and 127 means exec failed.
 */
#include "tests/platform/run_command.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

TCommandResult RunCommand(const std::vector<std::string>& argv, const std::string& workingDir) {
  TCommandResult result;
  int fds[2];
  if (argv.empty() || pipe2(fds, O_CLOEXEC) != 0) return result;
  std::vector<char*> args;
  std::vector<std::string> copy = argv;
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) _exit(126);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  char buffer[4096];
  ssize_t n;
  // Reading to end of file before waiting keeps a child that writes more than a pipe holds from
  // blocking. End of file comes only when every holder of the write end, grandchildren included,
  // has closed it.
  while ((n = read(fds[0], buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    result.Output.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.ExitCode = pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}
