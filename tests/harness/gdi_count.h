// Live GDI objects and device contexts of the test program, counted here
// because this Wine's GetGuiResources always answers 0. The program's import
// slots of the system calls that make and free them are replaced on the first
// count, so everything the layers and the tests make afterwards through those
// calls is counted (objects made before are not, nor their deletion).
#pragma once

struct gdi_live {
    int objects;  // pens, brushes, fonts, bitmaps, regions and memory DCs
    int window_dcs;  // from GetDC or GetWindowDC and not yet released
};

gdi_live gdi_live_counts();
