// The number of the window's icon among the executable's resources: the
// host runtime loads it (main_window.cpp) and the program's resource script
// names its icon so (app/veldra.rc). A macro, since the resource compiler
// reads only the preprocessor.
#pragma once

#define ICON_RESOURCE 1000
