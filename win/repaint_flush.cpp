// flush_repaints: the repaint-request table becomes invalidated rectangles of
// the main window. Windows merges them and sends one WM_PAINT to the GUI
// thread, whose painter sets paint_done again.
#include "host/zerud32_form.h"
#include "support/step_stamps.h"
#include "win/model.h"
#include "win/win.h"
#include "win/win_internal.h"

#include <windows.h>

#include <cstdint>

void flush_repaints()
{
    paint_done.store(repaint_count == 0 ? 1 : 0);
    for (int32_t i = 0; i < repaint_count; ++i) {
        const repaint_rect& r = repaint_rects[i];
        RECT rect = {r.left, r.top, r.right, r.bottom};
        // The painter fills every pixel itself: nothing is erased.
        InvalidateRect(host_window(), &rect, FALSE);
    }
    STEP_STAMP_IF(repaint_count > 0, repaint_requested);
    repaint_count = 0;
}

void flush_screen()
{
    current_function = "flush_screen()";
    require_screen();
    flush_repaints();
}

void paint_screen_now()
{
    current_function = "paint_screen_now()";
    require_screen();
    flush_repaints();
    wait_for_paint();
}

void ask_for_attention_of_user()
{
    ask_for_attention();
}
