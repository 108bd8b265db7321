#pragma once

class QWidget;

namespace tessaro {

// Keeps a window on the screen it opens on: no larger than that screen leaves free, and inside
// it. A size remembered on a larger screen (or at another scale) comes back clamped.
void KeepOnScreen(QWidget *window);

// Keeps a dialog at least as wide as its title needs on the desktop's title bar (with the
// application name the desktop adds and room for its buttons), so no language's title is cut.
void MakeRoomForTitle(QWidget *window);

} // namespace tessaro
