/* Counts the directories a process opens, for the tests of moxtally-report, preloaded into it:
 * every openat of a directory (O_DIRECTORY) adds one, and at exit the count is written to the
 * file that MOXTALLY_OPENS_FILE names. Nothing else is changed. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

typedef int (*OpenAtFunction)(int, const char*, int, ...);

static unsigned long directoryOpens = 0;

static void Count(int flags) {
  if (flags & O_DIRECTORY) __atomic_fetch_add(&directoryOpens, 1, __ATOMIC_RELAXED);
}

int openat(int dirFd, const char* path, int flags, ...) {
  static OpenAtFunction real = NULL;
  if (real == NULL) real = (OpenAtFunction)dlsym(RTLD_NEXT, "openat");
  mode_t mode = 0; /* there only when the flags create a file */
  if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  Count(flags);
  return real(dirFd, path, flags, mode);
}

__attribute__((destructor)) static void WriteCount(void) {
  const char* name = getenv("MOXTALLY_OPENS_FILE");
  if (name == NULL) return;
  FILE* file = fopen(name, "w");
  if (file == NULL) return;
  fprintf(file, "%lu\n", __atomic_load_n(&directoryOpens, __ATOMIC_RELAXED));
  fclose(file);
}
