// Placeholder painter until the screen painting is built: it draws nothing
// (BeginPaint/EndPaint in the window procedure validate the window) and only
// reports the paint as done, so that callers waiting on paint_done go on.
#include "win/win.h"

void paint_window(HDC, const PAINTSTRUCT&)
{
    paint_done.store(1);
}
