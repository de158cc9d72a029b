/* A network file system on one machine, preloaded into the ranks of moxtally-report-mpi (by the
 * tests in this folder and by bench/mpi-network.sh): every opening of a directory (open or
 * openat with O_DIRECTORY) and every read of a directory that returns entries (getdents64)
 * first waits MOXTALLY_DIRECTORY_DELAY_US microseconds (none unless set), as a round trip to a
 * file server would. Reads of files and stats are not delayed.
 *
 * With MOXTALLY_HOLD_LISTINGS naming a file, a rank other than rank 0 that is about to read a
 * directory in the folder of that file (or below it) while the file exists first writes its
 * process id to the file of the same name followed by ".rank" and its rank, then waits until
 * the file is removed: a test can then act on a rank in the middle of its walk. It is loaded
 * before any sanitizer runtime, so it carries none itself. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

static void Pause(long microseconds) {
  struct timespec pause = {microseconds / 1000000, (microseconds % 1000000) * 1000L};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

static void Delay(void) {
  const char* setting = getenv("MOXTALLY_DIRECTORY_DELAY_US");
  if (setting != NULL) Pause(strtol(setting, NULL, 10));
}

static void HoldWhileFlagged(int fd) {
  const char* flag = getenv("MOXTALLY_HOLD_LISTINGS");
  const char* rank = getenv("OMPI_COMM_WORLD_RANK");
  if (flag == NULL || rank == NULL || strcmp(rank, "0") == 0 || access(flag, F_OK) != 0) return;
  /* Only a directory in the flag's folder: not the MPI library's own at start-up. */
  const char* slash = strrchr(flag, '/');
  if (slash == NULL) return;
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, path, sizeof path - 1);
  const size_t folder = (size_t)(slash - flag);
  if (length < 0 || (size_t)length < folder || strncmp(path, flag, folder) != 0) return;
  if ((size_t)length > folder && path[folder] != '/') return;
  static int said = 0;
  if (!said) {
    said = 1;
    char name[4096];
    snprintf(name, sizeof name, "%s.rank%s", flag, rank);
    FILE* marker = fopen(name, "w");
    if (marker != NULL) {
      fprintf(marker, "%ld\n", (long)getpid());
      fclose(marker);
    }
  }
  while (access(flag, F_OK) == 0) Pause(1000);
}

typedef int (*OpenFunction)(const char*, int, ...);
typedef int (*OpenatFunction)(int, const char*, int, ...);
typedef ssize_t (*GetdentsFunction)(int, void*, size_t);

#define MODE_OF(flags, mode)                 \
  do {                                       \
    if ((flags) & (O_CREAT | O_TMPFILE)) {   \
      va_list arguments;                     \
      va_start(arguments, flags);            \
      mode = va_arg(arguments, unsigned int); \
      va_end(arguments);                     \
    }                                        \
  } while (0)

#define OPEN(name)                                                      \
  int name(const char* path, int flags, ...) {                         \
    static OpenFunction real = NULL;                                    \
    if (real == NULL) real = (OpenFunction)dlsym(RTLD_NEXT, #name);    \
    unsigned int mode = 0;                                              \
    MODE_OF(flags, mode);                                               \
    if (flags & O_DIRECTORY) Delay();                                   \
    return real(path, flags, mode);                                     \
  }

#define OPENAT(name)                                                     \
  int name(int directory, const char* path, int flags, ...) {           \
    static OpenatFunction real = NULL;                                   \
    if (real == NULL) real = (OpenatFunction)dlsym(RTLD_NEXT, #name);   \
    unsigned int mode = 0;                                               \
    MODE_OF(flags, mode);                                                \
    if (flags & O_DIRECTORY) Delay();                                    \
    return real(directory, path, flags, mode);                           \
  }

OPEN(open)
OPEN(open64)
OPENAT(openat)
OPENAT(openat64)

ssize_t getdents64(int fd, void* buffer, size_t size) {
  static GetdentsFunction real = NULL;
  if (real == NULL) real = (GetdentsFunction)dlsym(RTLD_NEXT, "getdents64");
  HoldWhileFlagged(fd);
  const ssize_t got = real(fd, buffer, size);
  if (got > 0) Delay();
  return got;
}
