// Reading guide: install_counting walks the program's import table once and
// puts the counting_ stand-ins into the slots of the calls they stand for;
// each calls the real entry point (real<stand-in>) and keeps the handles it
// saw made in a set until they are freed.
#include "tests/harness/gdi_count.h"

#include "support/checked_lock.h"

#include <windows.h>

#include <cstring>
#include <unordered_set>

namespace {

// Holds the live handles themselves rather than counters, so freeing a handle that was never
// recorded cannot lower a count. Which set a DC belongs to follows from the call that gives it
// back.
struct counting_state {
    // Taken by whichever thread makes or frees an object, often under a lock
    // of the layers, so it may nest.
    checked_lock lock;
    std::unordered_set<void*> objects;
    std::unordered_set<void*> window_dcs;
};

counting_state& state()
{
    static counting_state* made = [] {
        auto* s = new counting_state;
        lock_init(s->lock, true);
        return s;
    }();
    return *made;
}

void note_made(std::unordered_set<void*>& set, void* handle)
{
    // A failed create returns null; leaving it out keeps failures from raising the count.
    if (handle == nullptr)
        return;
    lock_scope guard(state().lock);
    // A handle returned again while it is still recorded counts once, and its first release
    // removes it.
    set.insert(handle);
}

void note_freed(std::unordered_set<void*>& set, void* handle)
{
    lock_scope guard(state().lock);
    // Erasing an absent handle does nothing, which covers objects made before the slots were
    // replaced.
    set.erase(handle);
}

// What the stand-ins below do with the result of the real call.
template <typename H>
H made(std::unordered_set<void*>& set, H handle)
{
    note_made(set, handle);
    return handle;
}

template <typename R>
R freed(std::unordered_set<void*>& set, void* handle, R done)
{
    // The result comes from the real call: zero means that the handle was not freed, so it stays
    // counted.
    if (done)
        note_freed(set, handle);
    return done;
}

// The system's own entry point that the stand-in `counting` took the import
// slot of, read from the slot before it was replaced.
template <auto counting>
decltype(counting) real = nullptr;

HPEN WINAPI counting_create_pen(int style, int width, COLORREF color)
{
    return made(state().objects, real<counting_create_pen>(style, width, color));
}

HBRUSH WINAPI counting_create_solid_brush(COLORREF color)
{
    return made(state().objects, real<counting_create_solid_brush>(color));
}

HFONT WINAPI counting_create_font(int height, int width, int escapement, int orientation,
                                  int weight, DWORD italic, DWORD underline, DWORD strike_out,
                                  DWORD char_set, DWORD precision, DWORD clip_precision,
                                  DWORD quality, DWORD pitch_and_family, LPCSTR face)
{
    return made(state().objects,
                real<counting_create_font>(height, width, escapement, orientation, weight, italic,
                                           underline, strike_out, char_set, precision,
                                           clip_precision, quality, pitch_and_family, face));
}

HFONT WINAPI counting_create_font_indirect(const LOGFONTA* spec)
{
    return made(state().objects, real<counting_create_font_indirect>(spec));
}

HDC WINAPI counting_create_compatible_dc(HDC dc)
{
    return made(state().objects, real<counting_create_compatible_dc>(dc));
}

HBITMAP WINAPI counting_create_compatible_bitmap(HDC dc, int width, int height)
{
    return made(state().objects, real<counting_create_compatible_bitmap>(dc, width, height));
}

HRGN WINAPI counting_create_rect_rgn(int left, int top, int right, int bottom)
{
    return made(state().objects, real<counting_create_rect_rgn>(left, top, right, bottom));
}

BOOL WINAPI counting_delete_object(HGDIOBJ object)
{
    return freed(state().objects, object, real<counting_delete_object>(object));
}

BOOL WINAPI counting_delete_dc(HDC dc)
{
    return freed(state().objects, dc, real<counting_delete_dc>(dc));
}

HDC WINAPI counting_get_dc(HWND window)
{
    return made(state().window_dcs, real<counting_get_dc>(window));
}

HDC WINAPI counting_get_window_dc(HWND window)
{
    return made(state().window_dcs, real<counting_get_window_dc>(window));
}

int WINAPI counting_release_dc(HWND window, HDC dc)
{
    return freed(state().window_dcs, dc, real<counting_release_dc>(window, dc));
}

// Puts the stand-in into the slot when the slot is the named call's.
template <auto counting>
void replace_if(const char* name, ULONG_PTR* slot, const char* counted)
{
    // The whole name must match: GetDC must not catch GetDCEx, whose parameters differ.
    if (std::strcmp(name, counted) != 0)
        return;
    real<counting> = reinterpret_cast<decltype(counting)>(*slot);
    DWORD protection = 0;
    // Import slots can lie in read-only pages, where the write below would fault; the old
    // protection is put back afterwards.
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    *slot = reinterpret_cast<ULONG_PTR>(counting);
    VirtualProtect(slot, sizeof *slot, protection, &protection);
}

void replace_if_counted(const char* name, ULONG_PTR* slot)
{
    // The strings must be spelled as in the import table, with the A suffix where the call has
    // one. They all differ, so at most one line acts on a slot.
    replace_if<counting_create_pen>(name, slot, "CreatePen");
    replace_if<counting_create_solid_brush>(name, slot, "CreateSolidBrush");
    replace_if<counting_create_font>(name, slot, "CreateFontA");
    replace_if<counting_create_font_indirect>(name, slot, "CreateFontIndirectA");
    replace_if<counting_create_compatible_dc>(name, slot, "CreateCompatibleDC");
    replace_if<counting_create_compatible_bitmap>(name, slot, "CreateCompatibleBitmap");
    replace_if<counting_create_rect_rgn>(name, slot, "CreateRectRgn");
    replace_if<counting_delete_object>(name, slot, "DeleteObject");
    replace_if<counting_delete_dc>(name, slot, "DeleteDC");
    replace_if<counting_get_dc>(name, slot, "GetDC");
    replace_if<counting_get_window_dc>(name, slot, "GetWindowDC");
    replace_if<counting_release_dc>(name, slot, "ReleaseDC");
}

void install_counting()
{
    // This is the executable's own image. A DLL calls through its own import table, so what it
    // makes internally is not counted.
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* module = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
    for (; module->Name != 0; ++module) {
        // The loader overwrites the FirstThunk array with addresses, while OriginalFirstThunk
        // still leads to the names.
        DWORD names_rva = module->OriginalFirstThunk != 0 ? module->OriginalFirstThunk
                                                          : module->FirstThunk;
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + names_rva);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        // The two arrays run in parallel: entry 3 of names describes the address in slot 3, so
        // both pointers must advance together, also past an ordinal import. A zero entry ends the
        // walk.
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

gdi_live gdi_live_counts()
{
    // The first call starts the counting, so a caller needs one count before the code it measures
    // and compares later counts with that.
    static bool installed = [] {
        install_counting();
        return true;
    }();
    (void)installed;
    // Both sizes are read under one lock and belong to the same moment. From empty sets, one
    // CreatePen and one GetDC give {1, 1}, and ReleaseDC then gives {1, 0}.
    lock_scope guard(state().lock);
    return {static_cast<int>(state().objects.size()), static_cast<int>(state().window_dcs.size())};
}
