// Posting until the post succeeds: host calls do not fail towards their
// callers, so a post that the system refuses (a full message queue) is
// retried after a zero-millisecond sleep until it is taken.
#pragma once

#include <windows.h>

void post_thread_message_until_sent(DWORD thread_id, UINT message);
void post_window_message_until_sent(HWND window, UINT message, WPARAM wparam = 0,
                                    LPARAM lparam = 0);
