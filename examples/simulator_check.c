/*
 * Tells apart an unset QX_USB_SIM, a path where nothing listens and a listening simulator, by
 * trying to connect to the Unix socket the variable names. SilentSimulatorPath uses Answers for
 * that test, and ExplainNoDevices prints a message for the first two cases only.
 */
#include "simulator_check.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

static int Answers(const char* path) {
  struct sockaddr_un address;
  memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  /* A path too long for sun_path cannot be connected to, so it counts as silent. */
  if (strlen(path) >= sizeof address.sun_path) return 0;
  strcpy(address.sun_path, path);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  const int connected = connect(fd, (const struct sockaddr*)&address, sizeof address) == 0;
  close(fd);
  return connected;
}

const char* SilentSimulatorPath(void) {
  const char* path = getenv("QX_USB_SIM");
  if (path == NULL || path[0] == '\0') return NULL;
  return Answers(path) ? NULL : path;
}

void ExplainNoDevices(void) {
  const char* path = getenv("QX_USB_SIM");
  if (path == NULL || path[0] == '\0') {
    fprintf(stderr, "QX_USB_SIM is not set: without it there are no devices (start qx-printer-sim and set it to "
                    "the socket path it prints)\n");
  } else if (SilentSimulatorPath() != NULL) {
    fprintf(stderr, "no simulator answers at %s (QX_USB_SIM): is qx-printer-sim running there?\n", path);
  }
}
