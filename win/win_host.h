// The calls that the host's window procedure makes into the form layer, on
// the GUI thread with object_lock held.
#pragma once

#include <windows.h>

void create_pens();
void delete_pens();
void paint_window(HDC dc, const PAINTSTRUCT& paint);
