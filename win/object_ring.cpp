// Appending objects to top_screen's ring. The ring is circular and doubly
// linked in creation order: first is the oldest object, first->prev the
// newest. The painter walks it, so linking happens under object_lock.
#include "host/zerud32_form.h"
#include "support/checked_lock.h"
#include "win/model.h"

#include <cstdlib>

win_object* allocate_and_append_new_object(const win_object& candidate)
{
    auto* object = static_cast<win_object*>(std::calloc(1, sizeof(win_object)));
    // The documented text: it names this function after the creator that
    // fatal_error names.
    if (object == nullptr)
        fatal_error("allocate_and_append_new_object() : out of heap space");
    *object = candidate;

    lock_scope guard(object_lock);
    win_screen& screen = *top_screen;
    if (screen.object_count == 0) {
        object->next = object->prev = object;
        screen.first = object;
    } else {
        win_object* last = screen.first->prev;
        last->next = object;
        object->prev = last;
        object->next = screen.first;
        screen.first->prev = object;
    }
    ++screen.object_count;
    if ((object->kind == OBJ_EDIT || object->kind == OBJ_BUTTON) && screen.focus == nullptr)
        screen.focus = object;
    return object;
}
