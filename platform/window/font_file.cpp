// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/font_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "platform/render/builtin_font.h"

namespace zorbley::window {

namespace {

// Closes the descriptor however the reading ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

render::FontLoad refused(const std::string& path, const std::string& why) {
  render::FontLoad load;
  load.path = path;
  load.error = "the font file " + path + " " + why;
  return load;
}

}  // namespace

render::FontLoad readFontFile(const std::string& path) {
  // Opened without waiting (a FIFO with no writer would hold the open until one comes), then
  // looked at before a byte is read: only a regular file goes further.
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0) {
    // A directory opens for reading; some systems refuse it here instead.
    if (errno == EISDIR) return refused(path, "is a directory");
    return refused(path, "cannot be read");
  }
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) return refused(path, "cannot be read");
  if (S_ISDIR(status.st_mode)) return refused(path, "is a directory");
  if (!S_ISREG(status.st_mode)) return refused(path, "is not a regular file");
  if (static_cast<unsigned long long>(status.st_size) > render::kMaxFontFileBytes) {
    // Refused unread (the reader counts what it is given too, for a file that grows).
    return refused(path, "is too large (more than " +
                             std::to_string(render::kMaxFontFileBytes >> 20) + " MB)");
  }
  render::UnifontHexReader reader;
  std::array<char, 65536> buffer;
  for (;;) {
    const ssize_t got = ::read(file.fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return refused(path, "cannot be read");
    if (got == 0 || !reader.take(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
      break;
    }
  }
  render::FontLoad load = reader.finish();
  load.path = path;
  if (!load.font) load.error = "the font file " + path + " " + load.error;
  return load;
}

render::FontLoad loadFont(const std::optional<std::string>& file) {
  if (file) return readFontFile(*file);
  render::FontLoad load;
  load.font = render::builtinFont();
  return load;
}

}  // namespace zorbley::window
