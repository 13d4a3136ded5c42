// The port checker's form: the window's place, client size, caption and font,
// and the seven objects with their places, sizes and first contents, in the
// order in which they are created (which is also the order of the focus).
// Plain values only; build_port_form (form_layout.cpp) makes the form of them.
#pragma once

#include <cstdint>

constexpr int32_t ADDRESS_LABEL = 99;
constexpr int32_t ADDRESS_FIELD = 100;
constexpr int32_t PORT_LABEL = 199;
constexpr int32_t PORT_FIELD = 200;
constexpr int32_t TEST_BUTTON = 1000;
constexpr int32_t RESULT_TEXT = 1001;
// Under the verdict: what a press does, and why its verdict.
constexpr int32_t DETAIL_TEXT = 1002;

constexpr const char* PORT_FORM_CAPTION = "VELDRA Version 3";
constexpr const char* PORT_FORM_FACE = "Courier";
constexpr int32_t PORT_FORM_FONT_HEIGHT = 12;
// The window's place on the desktop, and a client area of exactly this size
// (the frame's sizes are added to it).
constexpr int32_t PORT_FORM_LEFT = 100;
constexpr int32_t PORT_FORM_TOP = 100;
constexpr int32_t PORT_FORM_CLIENT_WIDTH = 300;
constexpr int32_t PORT_FORM_CLIENT_HEIGHT = 110;

enum form_object_kind : int32_t { FORM_TEXT, FORM_EDIT, FORM_BUTTON };

struct form_object_layout {
    form_object_kind kind;
    int32_t id;
    int32_t x, y, width, height;
    // A text's or an edit field's first contents, a button's caption. Both
    // edit fields hold at most FIELD_LENGTH characters (start_arguments.h).
    const char* text;
};

constexpr int PORT_FORM_OBJECT_COUNT = 7;
constexpr form_object_layout PORT_FORM_OBJECTS[PORT_FORM_OBJECT_COUNT] = {
    {FORM_TEXT, ADDRESS_LABEL, 10, 10, 60, 16, "IP   : "},
    {FORM_EDIT, ADDRESS_FIELD, 70, 10, 140, 18, "192.168."},
    {FORM_TEXT, PORT_LABEL, 10, 30, 60, 16, "PORT : "},
    {FORM_EDIT, PORT_FIELD, 70, 30, 60, 18, "12000"},
    {FORM_BUTTON, TEST_BUTTON, 20, 70, 60, 20, "TEST"},
    {FORM_TEXT, RESULT_TEXT, 90, 72, 200, 16, ""},
    {FORM_TEXT, DETAIL_TEXT, 10, 92, 280, 16, ""},
};

// The entry of the object with that id, which must be in the table.
constexpr const form_object_layout& port_form_object(int32_t id)
{
    int i = 0;
    while (PORT_FORM_OBJECTS[i].id != id)
        ++i;
    return PORT_FORM_OBJECTS[i];
}

// Sets the font, creates the screen and each object in the table's order,
// giving each its first contents at once.
void build_port_form();
