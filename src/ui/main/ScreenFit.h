#pragma once

class QWidget;

namespace tessaro {

// Keeps a window on the screen it opens on: no larger than that screen leaves free, and inside
// it. A size remembered on a larger screen (or at another scale) comes back clamped.
void KeepOnScreen(QWidget *window);

// Keeps a dialog at least as wide as its title needs on the desktop's title bar (with the
// application name the desktop adds and room for its buttons), so no language's title is cut.
void MakeRoomForTitle(QWidget *window);

// A window whose least size is more than the screen it opens on leaves free gets its content in
// a scrolled area, so every control stays reachable instead of running off the screen, and is
// kept inside the screen. A window that fits is left as it is. True when the content scrolls.
bool ScrollWhenTooLarge(QWidget *window);

// Applies ScrollWhenTooLarge each time `window` is about to be shown (a language or the screen
// may have changed since the last time).
void FitOnScreenWhenShown(QWidget *window);

} // namespace tessaro
