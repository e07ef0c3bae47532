// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/x11_watch.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/window/window_game.h"

namespace zorbley::window::x11 {

namespace {

// Ties an SDL window to the X server under it: notices when the window is destroyed or the
// connection breaks, settles the window's first position and reads the right Alt key's symbol.
// prepare() installs Xlib's process-wide error handlers and watch() records the window's id; after
// that a DestroyNotify in the event filter or an X error naming that id sets the gone flag, which
// windowGone() reports. Off X, the functions that take a window do nothing or return a neutral
// answer.
std::atomic<unsigned long> watched{0};
std::atomic<bool> gone{false};

// While nothing is watched the id is 0, so a zero id must not count as a match. Errors about other
// windows, such as those cornerTaken() asks about, change nothing.
void noteGone(unsigned long window) {
  if (window != 0 && window == watched.load()) gone = true;
}

// Xlib's default handler prints the error and exits; returning from this one lets the program go
// on, and the return value is ignored.
int letErrorPass(Display*, XErrorEvent* error) {
  // A request about a window that is no more: when it is ours, someone else destroyed it.
  if (error->error_code == BadWindow || error->error_code == BadDrawable)
    noteGone(error->resourceid);
  return 0;
}

// Xlib ends the process itself if this handler returns, so the exit status has to be set here.
int connectionLost(Display* display) {
  const char* name = display != nullptr ? DisplayString(display) : nullptr;
  char line[256];
  const int length =
      std::snprintf(line, sizeof line, "zorbley: the connection to the display '%s' was lost\n",
                    name != nullptr ? name : "");
  if (length > 0) {
    // snprintf returns the length the whole text would need, which can exceed the buffer for a
    // long display name; strlen counts what is really there.
    const ssize_t written = write(STDERR_FILENO, line, std::strlen(line));
    static_cast<void>(written);
  }
  // Nothing is left to tidy that the system does not: the window went with the server.
  _exit(kDisplayLostStatus);
}

// Only the news of the window's end is kept; the other X events SDL hands over are dropped
// before they are queued, so they never end a wait.
int filter(void*, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT) return 1;
  const SDL_SysWMmsg* message = event->syswm.msg;
  if (message != nullptr && message->subsystem == SDL_SYSWM_X11 &&
      message->msg.x11.event.type == DestroyNotify) {
    noteGone(message->msg.x11.event.xdestroywindow.window);
  }
  return 0;
}

bool onX(SDL_Window* window, SDL_SysWMinfo& info) {
  // SDL fills the structure only when the caller has first stored its own version in it.
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

// Whether another window shown on the screen has its top left corner at x, y.
bool cornerTaken(Display* display, Window own, int x, int y) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
    return false;
  }
  bool taken = false;
  for (unsigned i = 0; i < count && !taken; ++i) {
    XWindowAttributes attributes;
    // A window may vanish between the query and this call: the attributes then fail,
    // letErrorPass() swallows the error and the window counts as not there. Menus and tooltips
    // (override_redirect) do not take a corner.
    taken = children[i] != own && XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && !attributes.override_redirect &&
            attributes.x == x && attributes.y == y;
  }
  if (children != nullptr) XFree(children);
  return taken;
}

}  // namespace

void prepare() {
  XSetErrorHandler(letErrorPass);
  XSetIOErrorHandler(connectionLost);
}

void watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  // Cleared before the new id is stored, so a loss noted for the new window is not wiped out.
  gone = false;
  watched = info.info.x11.window;
  SDL_SetEventFilter(filter, nullptr);
  // Has to come after the caller has ignored SDL_SYSWMEVENT with its other unused events, or the
  // filter would get no X events.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void unwatch() {
  if (watched.load() == 0) return;
  SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
  SDL_SetEventFilter(nullptr, nullptr);
  watched = 0;
}

bool windowGone() { return gone.load(); }

bool withoutWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int got = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                     XA_WINDOW, &type, &format, &count, &after, &data);
  // A missing property still returns Success, but with type None and no items, so the type and
  // count decide.
  const bool found = got == Success && type == XA_WINDOW && count == 1;
  if (data != nullptr) XFree(data);
  return !found;
}

void placeWhenShown(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!onX(window, info)) return;  // Wayland: the compositor always places a window
  Display* display = info.info.x11.display;
  const Window own = info.info.x11.window;
  if (!withoutWindowManager(window)) {
    XSizeHints* hints = XAllocSizeHints();
    long supplied = 0;
    if (hints != nullptr && XGetWMNormalHints(display, own, hints, &supplied) != 0) {
      // Without these flags the window manager sees no requested position and picks its own; it
      // reads the hints when the window is mapped, hence before showing.
      hints->flags &= ~(USPosition | PPosition);
      XSetWMNormalHints(display, own, hints);
    }
    if (hints != nullptr) XFree(hints);
    return;
  }
  // Nobody places windows: a cascade, a title bar's height each step.
  constexpr int kStep = 32;
  SDL_Rect screen;
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &screen) != 0) return;
  int x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &width, &height);
  const int startX = x, startY = y;
  // From 100,100 with that corner and 132,132 taken, the window ends at 164,164. When the next
  // step would cross the right or bottom edge it stays where it is, even on a taken corner, so the
  // loop ends.
  while (cornerTaken(display, own, x, y) && x + kStep + width <= screen.x + screen.w &&
         y + kStep + height <= screen.y + screen.h) {
    x += kStep;
    y += kStep;
  }
  if (x != startX || y != startY) SDL_SetWindowPosition(window, x, y);
}

std::optional<unsigned long> rightAltKeysym(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  Display* display = info.info.x11.display;
  XkbDescPtr keyboard = XkbGetKeyboard(display, XkbNamesMask, XkbUseCoreKbd);
  if (keyboard == nullptr) return std::nullopt;
  std::optional<unsigned long> keysym;
  XkbStateRec state{};
  if (keyboard->names != nullptr && keyboard->names->keys != nullptr &&
      XkbGetState(display, XkbUseCoreKbd, &state) == Success) {
    for (int code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code) {
      // XKB names a key by its position, whatever the layout; the name fills four bytes with no
      // terminator, hence the bounded compare.
      if (std::strncmp(keyboard->names->keys[code].name, "RALT", XkbKeyNameLength) != 0) continue;
      // The symbol comes from the layout group active now, at the unshifted level.
      keysym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), state.group, 0);
      break;
    }
  }
  XkbFreeKeyboard(keyboard, 0, True);
  return keysym;
}

}  // namespace zorbley::window::x11
