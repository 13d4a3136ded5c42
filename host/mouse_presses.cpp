// The ring of mouse presses that wait for the application thread. The caller
// holds the lock that guards the queue.
#include "host/mouse_presses.h"

bool queue_mouse_press(mouse_press_queue& queue, const mouse_press& press)
{
    if (queue.count == MOUSE_PRESS_QUEUE_SIZE) {
        ++queue.dropped;
        return false;
    }
    queue.presses[(queue.first + queue.count) % MOUSE_PRESS_QUEUE_SIZE] = press;
    ++queue.count;
    return true;
}

const mouse_press& oldest_mouse_press(const mouse_press_queue& queue)
{
    return queue.presses[queue.first];
}

void drop_oldest_mouse_press(mouse_press_queue& queue)
{
    if (queue.count == 0)
        return;
    queue.first = (queue.first + 1) % MOUSE_PRESS_QUEUE_SIZE;
    --queue.count;
}
