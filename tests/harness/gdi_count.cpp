// Reading guide: install_counting walks the program's import table once and
// puts the counting_ functions into the slots of the calls they stand for;
// each keeps the handles it saw made in a set until they are freed.
#include "tests/harness/gdi_count.h"

#include "support/checked_lock.h"

#include <windows.h>

#include <cstring>
#include <unordered_set>

namespace {

// Handles are kept as untyped pointers, so pens, fonts and memory DCs share one set. Window DCs
// have their own set because ReleaseDC ends them, not DeleteObject or DeleteDC.
struct counting_state {
    // Taken by whichever thread makes or frees an object, often under a lock
    // of the layers, so it may nest.
    checked_lock lock;
    std::unordered_set<void*> objects;
    std::unordered_set<void*> window_dcs;
};

// Built on first use and never deleted, so a counted call made while static objects are destroyed
// at exit still finds the sets. The lock is initialised before the pointer is handed out.
counting_state& state()
{
    static counting_state* made = [] {
        auto* s = new counting_state;
        lock_init(s->lock, true);
        return s;
    }();
    return *made;
}

// A null handle means that the system call failed and nothing needs freeing, so it is not counted.
// A handle already in the set stays one entry: the counts are of distinct live handles, not of
// calls.
void note_made(std::unordered_set<void*>& set, void* handle)
{
    if (handle == nullptr)
        return;
    lock_scope guard(state().lock);
    set.insert(handle);
}

// Erasing a handle that the set does not hold does nothing, so freeing an object made before the
// slots were replaced leaves the counts as they are.
void note_freed(std::unordered_set<void*>& set, void* handle)
{
    lock_scope guard(state().lock);
    set.erase(handle);
}

// The system's own entry points, read from the import slots before they are
// replaced.
decltype(&CreatePen) real_create_pen = nullptr;
decltype(&CreateSolidBrush) real_create_solid_brush = nullptr;
decltype(&CreateFontA) real_create_font = nullptr;
decltype(&CreateFontIndirectA) real_create_font_indirect = nullptr;
decltype(&CreateCompatibleDC) real_create_compatible_dc = nullptr;
decltype(&CreateCompatibleBitmap) real_create_compatible_bitmap = nullptr;
decltype(&CreateRectRgn) real_create_rect_rgn = nullptr;
decltype(&DeleteObject) real_delete_object = nullptr;
decltype(&DeleteDC) real_delete_dc = nullptr;
decltype(&GetDC) real_get_dc = nullptr;
decltype(&GetWindowDC) real_get_window_dc = nullptr;
decltype(&ReleaseDC) real_release_dc = nullptr;

// Passes the handle on unchanged, null included, so a counting_ function returns just what the
// system answered.
template <typename H>
H made_object(H handle)
{
    note_made(state().objects, handle);
    return handle;
}

HPEN WINAPI counting_create_pen(int style, int width, COLORREF color)
{
    return made_object(real_create_pen(style, width, color));
}

HBRUSH WINAPI counting_create_solid_brush(COLORREF color)
{
    return made_object(real_create_solid_brush(color));
}

HFONT WINAPI counting_create_font(int height, int width, int escapement, int orientation,
                                  int weight, DWORD italic, DWORD underline, DWORD strike_out,
                                  DWORD char_set, DWORD precision, DWORD clip_precision,
                                  DWORD quality, DWORD pitch_and_family, LPCSTR face)
{
    return made_object(real_create_font(height, width, escapement, orientation, weight, italic,
                                        underline, strike_out, char_set, precision,
                                        clip_precision, quality, pitch_and_family, face));
}

HFONT WINAPI counting_create_font_indirect(const LOGFONTA* spec)
{
    return made_object(real_create_font_indirect(spec));
}

HDC WINAPI counting_create_compatible_dc(HDC dc)
{
    return made_object(real_create_compatible_dc(dc));
}

HBITMAP WINAPI counting_create_compatible_bitmap(HDC dc, int width, int height)
{
    return made_object(real_create_compatible_bitmap(dc, width, height));
}

HRGN WINAPI counting_create_rect_rgn(int left, int top, int right, int bottom)
{
    return made_object(real_create_rect_rgn(left, top, right, bottom));
}

// Serves pens, brushes, fonts, bitmaps and regions alike. An object whose deletion fails stays in
// the set, as it has not been freed.
BOOL WINAPI counting_delete_object(HGDIOBJ object)
{
    BOOL deleted = real_delete_object(object);
    if (deleted)
        note_freed(state().objects, object);
    return deleted;
}

BOOL WINAPI counting_delete_dc(HDC dc)
{
    BOOL deleted = real_delete_dc(dc);
    if (deleted)
        note_freed(state().objects, dc);
    return deleted;
}

HDC WINAPI counting_get_dc(HWND window)
{
    HDC dc = real_get_dc(window);
    note_made(state().window_dcs, dc);
    return dc;
}

HDC WINAPI counting_get_window_dc(HWND window)
{
    HDC dc = real_get_window_dc(window);
    note_made(state().window_dcs, dc);
    return dc;
}

// Ends DCs from both GetDC and GetWindowDC. A result of 0 means that nothing was released, so the
// DC stays counted.
int WINAPI counting_release_dc(HWND window, HDC dc)
{
    int released = real_release_dc(window, dc);
    if (released)
        note_freed(state().window_dcs, dc);
    return released;
}

// The old address must be saved before the slot changes, since the counting function calls through
// it. A slot may be replaced only once: a second pass would save the counting function as the real
// one, which would then call itself without end. F is deduced from both function arguments, so a
// counting function with another signature does not compile.
template <typename F>
void replace_slot(ULONG_PTR* slot, F* real, F counting)
{
    *real = reinterpret_cast<F>(*slot);
    DWORD protection = 0;
    // The import slots may lie in a read-only page, where the write would fault. The old
    // protection lands in the local variable and is put back after the write.
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    *slot = reinterpret_cast<ULONG_PTR>(counting);
    VirtualProtect(slot, sizeof *slot, protection, &protection);
}

// Names must match exactly: CreateFontA is counted, CreateFontW would not be. The slots of other
// functions stay untouched.
void replace_if_counted(const char* name, ULONG_PTR* slot)
{
    if (std::strcmp(name, "CreatePen") == 0)
        replace_slot(slot, &real_create_pen, &counting_create_pen);
    else if (std::strcmp(name, "CreateSolidBrush") == 0)
        replace_slot(slot, &real_create_solid_brush, &counting_create_solid_brush);
    else if (std::strcmp(name, "CreateFontA") == 0)
        replace_slot(slot, &real_create_font, &counting_create_font);
    else if (std::strcmp(name, "CreateFontIndirectA") == 0)
        replace_slot(slot, &real_create_font_indirect, &counting_create_font_indirect);
    else if (std::strcmp(name, "CreateCompatibleDC") == 0)
        replace_slot(slot, &real_create_compatible_dc, &counting_create_compatible_dc);
    else if (std::strcmp(name, "CreateCompatibleBitmap") == 0)
        replace_slot(slot, &real_create_compatible_bitmap, &counting_create_compatible_bitmap);
    else if (std::strcmp(name, "CreateRectRgn") == 0)
        replace_slot(slot, &real_create_rect_rgn, &counting_create_rect_rgn);
    else if (std::strcmp(name, "DeleteObject") == 0)
        replace_slot(slot, &real_delete_object, &counting_delete_object);
    else if (std::strcmp(name, "DeleteDC") == 0)
        replace_slot(slot, &real_delete_dc, &counting_delete_dc);
    else if (std::strcmp(name, "GetDC") == 0)
        replace_slot(slot, &real_get_dc, &counting_get_dc);
    else if (std::strcmp(name, "GetWindowDC") == 0)
        replace_slot(slot, &real_get_window_dc, &counting_get_window_dc);
    else if (std::strcmp(name, "ReleaseDC") == 0)
        replace_slot(slot, &real_release_dc, &counting_release_dc);
}

// Changes the import table of the program's own module only; a call made inside a DLL goes through
// that DLL's table and is not counted. The headers hold offsets from the load address, so base is
// added to each.
void install_counting()
{
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* module = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
    for (; module->Name != 0; ++module) {
        DWORD names_rva = module->OriginalFirstThunk != 0 ? module->OriginalFirstThunk
                                                          : module->FirstThunk;
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + names_rva);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        // The two arrays run in step: an entry of names tells which function is meant, and the
        // entry of slots at the same index holds the address that the program calls through. Both
        // advance past an ordinal import too, which has no name to compare.
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* by_name =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            replace_if_counted(reinterpret_cast<const char*>(by_name->Name),
                               reinterpret_cast<ULONG_PTR*>(&slots->u1.Function));
        }
    }
}

} // namespace

// The static's initialiser runs once even when threads call together, as replace_slot needs. Both
// sizes are read under one lock, so they belong to the same moment. If {0, 0} is returned first, a
// CreatePen and a GetDC make it {1, 1}, and deleting the pen makes it {0, 1}.
gdi_live gdi_live_counts()
{
    static bool installed = [] {
        install_counting();
        return true;
    }();
    (void)installed;
    lock_scope guard(state().lock);
    return {static_cast<int>(state().objects.size()), static_cast<int>(state().window_dcs.size())};
}
