// The form layer's process-wide state and the lookups, checks and repaint
// requests on top_screen. Everything here runs on the application thread and
// reads the records without object_lock (only that thread changes them).
#include "win/form_rules.h"
#include "win/model.h"

#include <atomic>
#include <cstdint>

// Keeps the form state that creators and the painter work from, turns misuse into fatal_error and
// turns object positions into repaint requests. The checks return only when they pass, because
// fatal_error ends the process. Apart from require_screen, the lookups and checks dereference
// top_screen untested, so require_screen has to run first, as it does in the creators. A repaint
// request adds the screen's inner origin to the object's position and lands in repaint_rects.
win_screen* top_screen = nullptr;

repaint_rect repaint_rects[REPAINT_TABLE_SIZE];
int32_t repaint_count = 0;
std::atomic<int32_t> paint_done{1};

const char* current_function = "";
// Creators copy this by value, so changing it later leaves existing objects as they are.
win_font current_font = {"MS Sans Serif", 12, 0, 0};
int32_t client_x_size = 0;
int32_t client_y_size = 0;

void require_screen()
{
    if (top_screen == nullptr)
        fatal_error("no previous create_screen() call");
}

win_object* find_object(int32_t id)
{
    if (id < 1)
        fatal_error("object id must be >= 1");
    // The walk is bounded by object_count, so an empty ring yields null without touching its null
    // first.
    win_object* object = find_ring_object(*top_screen, top_screen->first,
                                          [id](const win_object& o) { return o.id == id; });
    if (object == nullptr)
        fatal_error("object id was not found");
    return object;
}

void check_geometry(int32_t x, int32_t y, int32_t x_size, int32_t y_size, int32_t min_x_size,
                    int32_t min_y_size)
{
    const char* fault = geometry_fault(x, y, x_size, y_size, min_x_size, min_y_size,
                                       top_screen->inner_x_size, top_screen->inner_y_size);
    if (fault != nullptr)
        fatal_error(fault);
}

void check_new_id(int32_t id)
{
    if (id < 1)
        fatal_error("object id must be >= 1");
    if (find_ring_object(*top_screen, top_screen->first,
                         [id](const win_object& o) { return o.id == id; }) != nullptr)
        fatal_error("object id must be unique");
}

void check_collision(const win_object& candidate)
{
    // The candidate must not be linked yet, or it would be tested against itself.
    if (find_ring_object(*top_screen, top_screen->first, [&candidate](const win_object& o) {
            return objects_collide(candidate, o);
        }) != nullptr)
        fatal_error("object collides with previous object of this screen");
}

void request_repaint(const repaint_rect& rect)
{
    add_repaint_rect(repaint_rects, &repaint_count, rect);
}

void request_object_repaint(const win_object& object)
{
    request_screen_object_repaint(*top_screen, object);
}

void request_screen_object_repaint(const win_screen& screen, const win_object& object)
{
    request_repaint(object_rect_on(screen, object));
}

repaint_rect object_rect_on(const win_screen& screen, const win_object& object)
{
    // With inner_x 10, x 5 and x_size 20 the rectangle runs from left 15 to the exclusive right
    // 35.
    int32_t left = screen.inner_x + object.x, top = screen.inner_y + object.y;
    return {left, top, left + object.x_size, top + object.y_size};
}
