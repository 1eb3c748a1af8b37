#include "core/PlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tav::core {

int openPlainFile(const QByteArray& path, int flags, mode_t mode, int& error) {
  const int fd = ::open(path.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  // Looked at on the open file itself: what is checked is what is used.
  struct stat st = {};
  error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : kNotAPlainFile;
  if (error == 0) return fd;
  ::close(fd);
  return -1;
}

}  // namespace tav::core
