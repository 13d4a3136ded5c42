// The records of the form layer and the operations on them that need no
// platform: screens, objects, fonts, edit lines, the repaint-request table.
// Nothing here includes windows.h, so the model can be built natively.
//
// Reading guide: win_screen holds a ring of win_object records; top_screen is
// the newest screen and the only one that calls act on. Threads: "app" is the
// application thread, which alone creates and changes screens and objects;
// "GUI" is the painting thread, which reads them only while it holds
// object_lock. The app thread takes object_lock for every change the painter
// can see and reads its own records without it.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int32_t OBJ_TEXT = 3;
constexpr int32_t OBJ_EDIT = 4;
constexpr int32_t OBJ_BUTTON = 8;

constexpr int32_t STYLE_UNDERLINE = 1;
constexpr int32_t STYLE_ITALIC = 2;
constexpr int32_t STYLE_BOLD = 4;

// set_font stores at most FONT_FACE_MAX characters, so the last bytes of a
// face are always NUL.
constexpr int FONT_FACE_SIZE = 36;
constexpr int FONT_FACE_MAX = 32;

constexpr int32_t EDIT_CAPACITY_MAX = 512;
constexpr int32_t default_insert_mode = 1;

// Copied by value into screens and objects.
struct win_font {
    char face[FONT_FACE_SIZE];
    int32_t height;
    uint32_t style;
    // 0x00BBGGRR.
    uint32_t color;
};

// Written by app under object_lock (editing, edit_put); read by GUI while it
// paints. buffer holds capacity bytes, not NUL-terminated; only the first
// length mean anything.
struct edit_line {
    int32_t capacity;
    int32_t length;
    char* buffer;
    int32_t cursor;
    int32_t changed;
    int32_t insert_mode;
    int32_t scroll;
};

// Every field is written by app before the object is linked into its ring,
// and afterwards only as the comments say.
struct win_object {
    int32_t id;
    int32_t kind;
    int32_t x, y, x_size, y_size;
    win_font font;
    // Text objects: replaced by app under object_lock (text_put). Buttons:
    // the label without its '&' markers. Edit fields: null.
    char* text;
    char hotkey;
    // Linked by app under object_lock.
    win_object* prev;
    win_object* next;
    // Buttons: 1 while drawn pressed. Written by app without object_lock and
    // read by GUI while it paints, so both sides access it through
    // std::atomic_ref.
    int32_t pressed;
    // Edit fields only; zero for the other kinds.
    edit_line edit;
};

// Every field is written by app before the screen is pushed under
// object_lock; afterwards app changes only the ring fields and focus, each
// under object_lock.
struct win_screen {
    win_screen* next;
    // Outer rectangle in client coordinates.
    int32_t x, y, x_size, y_size;
    win_font title_font;
    // The screen's own copy, already in the ANSI code page.
    char* caption;
    int32_t title_height;
    // Origin and size of the object area, in client coordinates.
    int32_t inner_x, inner_y;
    int32_t inner_x_size, inner_y_size;
    int32_t object_count;
    win_object* first;
    // Always an edit field or a button; null while the screen has neither.
    win_object* focus;
};

// Right and bottom exclusive, client coordinates.
struct repaint_rect {
    int32_t left, top, right, bottom;
};

// The object's rectangle on screen, in client coordinates.
repaint_rect object_rect_on(const win_screen& screen, const win_object& object);

// Walks screen's ring once, object_count objects from start on, and returns
// the first object for which matches returns true; null when none does.
template <typename predicate>
win_object* find_ring_object(const win_screen& screen, win_object* start, predicate matches)
{
    win_object* object = start;
    for (int32_t i = 0; i < screen.object_count; ++i, object = object->next) {
        if (matches(*object))
            return object;
    }
    return nullptr;
}

// Calls visit on every object of screen's ring, from first on.
template <typename visitor>
void for_each_ring_object(const win_screen& screen, visitor visit)
{
    find_ring_object(screen, screen.first, [&visit](win_object& object) {
        visit(object);
        return false;
    });
}
constexpr int REPAINT_TABLE_SIZE = 32;

// Newest screen; null until the first create_screen. Pushed by app under
// object_lock, read by GUI under it.
extern win_screen* top_screen;

// The repaint-request table is app only.
extern repaint_rect repaint_rects[REPAINT_TABLE_SIZE];
extern int32_t repaint_count;
// 1 when no repaint that the application asked for is outstanding. Written by
// app (flush) and GUI (end of a paint), read by app.
extern std::atomic<int32_t> paint_done;

// Name of the win-layer call in progress, shown by fatal_error. App only.
extern const char* current_function;
// The font spec that creators copy. App only.
extern win_font current_font;
// Client size computed by the first create_screen; bounds nested screens.
extern int32_t client_x_size;
extern int32_t client_y_size;

// Reports misuse with a message box and ends the process. App only.
[[noreturn]] void fatal_error(const char* reason);

// Heap copy of text; "out of heap space" when memory is exhausted.
char* dup_string(const char* text);

void require_screen();
// Returns only an object of top_screen with that id.
win_object* find_object(int32_t id);
void check_geometry(int32_t x, int32_t y, int32_t x_size, int32_t y_size, int32_t min_x_size,
                    int32_t min_y_size);
void check_new_id(int32_t id);
void check_collision(const win_object& candidate);
// Copies the filled-in candidate to the heap and links it at the end of
// top_screen's ring; returns the linked copy.
win_object* allocate_and_append_new_object(const win_object& candidate);

void request_repaint(const repaint_rect& rect);
// The object's rectangle on top_screen, in client coordinates.
void request_object_repaint(const win_object& object);
// The same for an object of any screen.
void request_screen_object_repaint(const win_screen& screen, const win_object& object);

// Removes the '&' markers of a button label of length characters into text
// (room for length + 1) and reports the last marked character as hotkey (0
// for none). "&&" stands for one '&'.
void strip_hotkey(const char* label, int32_t length, char* text, int32_t* text_length,
                  char* hotkey);
