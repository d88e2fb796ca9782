/* Loaded with LD_PRELOAD into a program under test: closing a regular file whose name contains
 * "blad_zamkniecia" closes it and then reports EIO, as NFS or a full quota report a write that
 * could not be completed. Every other close is the system's. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

int close(int fd) {
  char link[64];
  char target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, sizeof target - 1);
  const int failing = n > 0 && (target[n] = '\0', strstr(target, "blad_zamkniecia") != NULL);
  const long result = syscall(SYS_close, fd);
  if (result == 0 && failing) {
    errno = EIO;
    return -1;
  }
  return (int)result;
}
