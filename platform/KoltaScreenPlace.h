#pragma once

// Windows placed at a point of the user's choosing (beside the cursor, say) stay whole on the
// screen: a window that would leave the screen's free area moves back into it.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

#include "KoltaPlatformExport.h"

class QWidget;

namespace kolta::platform {

// The top-left corner of a frame of that size at `wanted`, or as near to it as keeps the frame
// inside `area`; a frame larger than the area keeps its top-left corner in the area.
KOLTAPLATFORM_API QPoint FitInside(const QRect& area, const QSize& frame, const QPoint& wanted);

// Moves a top-level window so that its frame's top-left corner is at `wanted` (global
// coordinates), kept inside the free area (no panels) of the screen under that point. Before the
// window is shown its size is the one it will show at and its frame is taken to be as wide as the
// frame of the window it belongs to; once it shows, and once a window manager has framed it, it
// is placed once more.
KOLTAPLATFORM_API void PlaceOnScreen(QWidget* window, const QPoint& wanted);

// Calls `place` once the window has shown and again whenever the margins of its frame change (a
// window manager frames a window a while after it shows), so that a placement made before holds
// for the real frame; a window the user moved keeps its place. A second call replaces `place`.
KOLTAPLATFORM_API void PlaceAgainWhenFramed(QWidget* window, std::function<void()> place);

}  // namespace kolta::platform
