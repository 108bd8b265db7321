#pragma once

#include "app/StatusLine.h"

class QStatusBar;

namespace tessaro {

// The status line at the foot of the main window: the port, the paired crosses and the last
// send, each in its own label (StatusPort, StatusCrosses, StatusLastSend); what is wrong in red.
void ShowStatusLine(QStatusBar *bar, const StatusLineTexts &texts);

} // namespace tessaro
