// The host runtime zerud32 for the painter: the caret calls of the GUI
// thread, made while it paints with object_lock held (window_proc.cpp).
#pragma once

void show_caret_at(int x, int y, int height);
void hide_caret();
