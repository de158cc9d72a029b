/* A failing disk for the tests of moxtally-report, preloaded into it: listing (getdents64) a
 * directory whose own name is MOXTALLY_FAILING_DIRECTORY fails with the errno given in
 * MOXTALLY_FAILING_ERRNO (EIO unless set), as listing a directory on a damaged disk does.
 * Nothing else is changed. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

typedef ssize_t (*GetdentsFunction)(int, void*, size_t);

/* Whether the directory open as fd has the failing name. */
static int Fails(int fd) {
  const char* name = getenv("MOXTALLY_FAILING_DIRECTORY");
  if (name == NULL) return 0;
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length <= 0) return 0;
  path[length] = '\0';
  const char* slash = strrchr(path, '/');
  return strcmp(slash != NULL ? slash + 1 : path, name) == 0;
}

ssize_t getdents64(int fd, void* buffer, size_t size) {
  static GetdentsFunction real = NULL;
  if (real == NULL) real = (GetdentsFunction)dlsym(RTLD_NEXT, "getdents64");
  if (Fails(fd)) {
    const char* error = getenv("MOXTALLY_FAILING_ERRNO");
    errno = error != NULL ? atoi(error) : EIO;
    return -1;
  }
  return real(fd, buffer, size);
}
