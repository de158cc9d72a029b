/* A slow disk for the end-to-end suite, preloaded into the desktop program: while the file
 * named by MOXTALLY_SLOW_DISK_FLAG exists, every directory read (getdents64) first waits
 * MOXTALLY_SLOW_DISK_MS milliseconds (25 unless set), as on a network mount or a disk that
 * spins up. A scan then stays in progress for as long as a test needs to work the windows
 * around it; removing the file lets it run at full speed again. Nothing else is changed. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

typedef ssize_t (*GetdentsFunction)(int, void*, size_t);

static void WaitWhileSlow(void) {
  const char* flag = getenv("MOXTALLY_SLOW_DISK_FLAG");
  if (flag == NULL || access(flag, F_OK) != 0) return;
  const char* setting = getenv("MOXTALLY_SLOW_DISK_MS");
  const long milliseconds = setting != NULL ? strtol(setting, NULL, 10) : 25;
  struct timespec pause = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

ssize_t getdents64(int fd, void* buffer, size_t size) {
  static GetdentsFunction real = NULL;
  if (real == NULL) real = (GetdentsFunction)dlsym(RTLD_NEXT, "getdents64");
  WaitWhileSlow();
  return real(fd, buffer, size);
}
