// Measures start-up to first paint from outside a program, the same way for any GTK window:
// starts the command, finds its top-level window on the X display by _NET_WM_PID and grabs the
// window's pixels every few milliseconds. Until the web view has a frame, the window is either
// undrawn (all black) or shows only the toolkit's own window background (all #f6f5f4, GTK 3's
// default theme); the first grab that is neither is the first paint.
//
// With `--area X,Y,W,H,RRGGBB,FRACTION` options (window pixels, before the command), the first
// paint is instead the first grab where, in every such area, at least FRACTION of the pixels are
// drawn: neither undrawn black, the toolkit background, nor RRGGBB (the area's own background
// before its content arrives, e.g. a picture frame's colour while the picture is not decoded).
//
// Prints one JSON line {"pid":…,"mappedMs":…,"paintedMs":…} with times from the fork, and leaves
// the program running in its own process group (id = pid) for the caller to measure and end.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint32_t kRgbMask = 0xffffff;
constexpr std::uint32_t kUndrawn = 0x000000;
constexpr std::uint32_t kToolkitBackground = 0xf6f5f4;
constexpr useconds_t kPollInterval = 5000;
constexpr double kTimeoutMs = 60000;

double monotonic_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Windows may vanish between listing and asking; such errors only mean "not this one".
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

bool is_viewable(Display* display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

std::optional<pid_t> window_pid(Display* display, Window window, Atom pid_atom) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining,
                         &data) != Success ||
      data == nullptr) {
    return std::nullopt;
  }
  const auto pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
  XFree(data);
  return pid;
}

// The window manager puts each top-level window inside a frame: look two levels down.
Window find_window(Display* display, Window parent, Atom pid_atom, pid_t pid, int depth) {
  if (window_pid(display, parent, pid_atom) == pid && is_viewable(display, parent)) return parent;
  if (depth == 0) return None;
  Window root = None;
  Window grandparent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &grandparent, &children, &count)) return None;
  Window found = None;
  for (unsigned int i = 0; i < count && found == None; ++i) {
    found = find_window(display, children[i], pid_atom, pid, depth - 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Grabs a window's pixels through shared memory (a plain XGetImage of 1024×650 takes tens of ms).
class WindowGrab {
 public:
  WindowGrab(Display* display, Window window) : display_(display), window_(window) {}
  WindowGrab(const WindowGrab&) = delete;
  WindowGrab& operator=(const WindowGrab&) = delete;
  ~WindowGrab() { release(); }

  // The window's pixels now, or nullptr when it cannot be read at this moment.
  const XImage* take() {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window_, &attributes) || attributes.map_state != IsViewable) return nullptr;
    if (image_ == nullptr || image_->width != attributes.width || image_->height != attributes.height) {
      release();
      allocate(attributes);
    }
    if (!XShmGetImage(display_, window_, image_, 0, 0, AllPlanes)) return nullptr;
    return image_;
  }

 private:
  void allocate(const XWindowAttributes& attributes) {
    image_ = XShmCreateImage(display_, attributes.visual, static_cast<unsigned int>(attributes.depth), ZPixmap,
                             nullptr, &segment_, static_cast<unsigned int>(attributes.width),
                             static_cast<unsigned int>(attributes.height));
    if (image_->bits_per_pixel != 32) {
      std::fprintf(stderr, "first_paint: needs a display with 32 bits per pixel\n");
      std::exit(2);
    }
    segment_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * image_->height,
                            IPC_CREAT | 0600);
    segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    segment_.readOnly = False;
    XShmAttach(display_, &segment_);
    XSync(display_, False);
    shmctl(segment_.shmid, IPC_RMID, nullptr);
  }

  void release() {
    if (image_ == nullptr) return;
    XShmDetach(display_, &segment_);
    XDestroyImage(image_);
    shmdt(segment_.shmaddr);
    image_ = nullptr;
  }

  Display* display_;
  Window window_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
};

// Reads 32-bit pixels (the layout of a 24-bit TrueColor display such as Xvfb's).
std::uint32_t pixel(const XImage& image, int x, int y) {
  const char* row = image.data + static_cast<std::ptrdiff_t>(y) * image.bytes_per_line;
  return reinterpret_cast<const std::uint32_t*>(row)[x] & kRgbMask;
}

struct Area {
  int x, y, width, height;
  std::uint32_t background;
  double fraction;
};

std::optional<Area> parse_area(const char* text) {
  Area area{};
  unsigned int background = 0;
  if (std::sscanf(text, "%d,%d,%d,%d,%6x,%lf", &area.x, &area.y, &area.width, &area.height, &background,
                  &area.fraction) != 6 ||
      area.width <= 0 || area.height <= 0) {
    return std::nullopt;
  }
  area.background = background;
  return area;
}

bool shows_area(const XImage& image, const Area& area) {
  if (area.x < 0 || area.y < 0 || area.x + area.width > image.width || area.y + area.height > image.height) {
    return false;
  }
  long drawn = 0;
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      const std::uint32_t p = pixel(image, x, y);
      if (p != kUndrawn && p != kToolkitBackground && p != area.background) ++drawn;
    }
  }
  return static_cast<double>(drawn) >= area.fraction * area.width * area.height;
}

bool shows_page(const XImage& image) {
  const std::uint32_t first = pixel(image, 0, 0);
  if (first != kUndrawn && first != kToolkitBackground) return true;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (pixel(image, x, y) != first) return true;
    }
  }
  return false;
}

pid_t start(char** command) {
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    execvp(command[0], command);
    std::perror(command[0]);
    _exit(127);
  }
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Area> areas;
  int command = 1;
  for (; command + 1 < argc && std::string_view(argv[command]) == "--area"; command += 2) {
    const auto area = parse_area(argv[command + 1]);
    if (!area) {
      std::fprintf(stderr, "first_paint: bad area %s\n", argv[command + 1]);
      return 2;
    }
    areas.push_back(*area);
  }
  if (command >= argc) {
    std::fprintf(stderr, "usage: %s [--area X,Y,W,H,RRGGBB,FRACTION]... COMMAND [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr || !XShmQueryExtension(display)) {
    std::fprintf(stderr, "first_paint: needs an X display with MIT-SHM\n");
    return 2;
  }
  XSetErrorHandler(ignore_x_error);
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);

  const double started = monotonic_ms();
  const pid_t pid = start(argv + command);
  Window window = None;
  double mapped = 0;
  std::optional<WindowGrab> grab;
  while (monotonic_ms() - started < kTimeoutMs) {
    if (window == None) {
      window = find_window(display, DefaultRootWindow(display), pid_atom, pid, 2);
      if (window != None) {
        mapped = monotonic_ms() - started;
        grab.emplace(display, window);
      }
    }
    if (grab) {
      const XImage* image = grab->take();
      const auto painted = [&areas](const XImage& shown) {
        if (areas.empty()) return shows_page(shown);
        for (const Area& area : areas) {
          if (!shows_area(shown, area)) return false;
        }
        return true;
      };
      if (image != nullptr && painted(*image)) {
        std::printf("{\"pid\":%d,\"mappedMs\":%.1f,\"paintedMs\":%.1f}\n", pid, mapped, monotonic_ms() - started);
        return 0;
      }
    }
    usleep(kPollInterval);
  }
  std::printf("{\"pid\":%d,\"mappedMs\":%.1f,\"paintedMs\":null}\n", pid, mapped);
  return 1;
}
