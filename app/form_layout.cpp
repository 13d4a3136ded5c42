// Builds the port checker's form from its table (form_layout.h).
#include "app/form_layout.h"

#include "app/start_arguments.h"
#include "win/win.h"

#include <cstdint>

namespace {

void create_form_object(const form_object_layout& object)
{
    // A text or an edit field gets its contents in a second call that names it by id, so its
    // create call must come first; a button takes its caption in the create call itself.
    switch (object.kind) {
    case FORM_TEXT:
        create_text(object.x, object.y, object.width, object.height, object.id);
        text_put(object.text, object.id);
        break;
    case FORM_EDIT:
        create_edit(object.x, object.y, object.width, object.height, FIELD_LENGTH, object.id);
        edit_put(object.text, object.id);
        break;
    case FORM_BUTTON:
        create_button(object.x, object.y, object.width, object.height, object.text, object.id);
        break;
    }
}

} // namespace

void build_port_form()
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    get_border_sizes(&left, &top, &right, &bottom);
    set_font(PORT_FORM_FACE, PORT_FORM_FONT_HEIGHT);
    // With a frame of 3 left, 3 right, 22 top and 3 bottom, this asks for 306 by 135.
    create_screen(PORT_FORM_LEFT, PORT_FORM_TOP, left + right + PORT_FORM_CLIENT_WIDTH,
                  top + bottom + PORT_FORM_CLIENT_HEIGHT, PORT_FORM_CAPTION);
    for (const form_object_layout& object : PORT_FORM_OBJECTS)
        create_form_object(object);
}
