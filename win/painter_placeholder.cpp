// Placeholder painter: the form layer's pens and painting are not built yet.
// The window is validated by BeginPaint/EndPaint and nothing is drawn.
#include "win/win_host.h"

void create_pens() {}
void delete_pens() {}
void paint_window(HDC, const PAINTSTRUCT&) {}
