// The recorder of the step stamps, built into the benchmarks' variant of the
// layers only. Stamps go into a fixed ring; when the environment names a file
// in VELDRA_STEP_STAMPS, every stamp of a finished paint writes the stamps
// not yet written there, one line each ("name thread ticks"), after a first
// line with the counter's ticks per second: the paint ends what a press or a
// key measures, so the writing costs none of it.
#include "support/step_stamps.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

namespace {

struct ring_entry {
    // Written by the recording thread; "filled" last, with the stamp's index
    // + 1, so that a reader knows the entry is whole.
    step_stamp stamp;
    std::atomic<int32_t> filled;
};

ring_entry ring[STEP_STAMP_RING];
std::atomic<int32_t> recorded{0};

// The output file and the stamps written to it: GUI thread only (the painter).
HANDLE output = INVALID_HANDLE_VALUE;
bool output_looked_up = false;
int32_t written = 0;

int64_t counter_now()
{
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

int64_t counter_frequency()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

void open_output()
{
    output_looked_up = true;
    char path[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("VELDRA_STEP_STAMPS", path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return;
    output = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE)
        return;
    char line[64];
    int n = std::snprintf(line, sizeof line, "ticks_per_second %lld\n",
                          static_cast<long long>(counter_frequency()));
    DWORD done = 0;
    WriteFile(output, line, static_cast<DWORD>(n), &done, nullptr);
}

void write_pending()
{
    if (!output_looked_up)
        open_output();
    if (output == INVALID_HANDLE_VALUE)
        return;
    int32_t end = recorded.load();
    char text[4096];
    int used = 0;
    DWORD done = 0;
    for (; written < end; ++written) {
        const ring_entry& entry = ring[written % STEP_STAMP_RING];
        while (entry.filled.load() != written + 1)
            Sleep(0);
        if (used > static_cast<int>(sizeof text) - 80) {
            WriteFile(output, text, static_cast<DWORD>(used), &done, nullptr);
            used = 0;
        }
        used += std::snprintf(text + used, sizeof text - static_cast<size_t>(used),
                              "%s %lu %lld\n",
                              STAMP_STEP_NAMES[static_cast<int>(entry.stamp.step)],
                              static_cast<unsigned long>(entry.stamp.thread_id),
                              static_cast<long long>(entry.stamp.counter));
    }
    if (used > 0)
        WriteFile(output, text, static_cast<DWORD>(used), &done, nullptr);
}

} // namespace

void record_step(stamp_step step)
{
    int64_t counter = counter_now();
    int32_t index = recorded.fetch_add(1);
    ring_entry& entry = ring[index % STEP_STAMP_RING];
    entry.stamp = {step, GetCurrentThreadId(), counter};
    entry.filled.store(index + 1);
    if (step == stamp_step::paint_done)
        write_pending();
}

int32_t step_stamps_recorded()
{
    return recorded.load();
}

step_stamp step_stamp_at(int32_t index)
{
    const ring_entry& entry = ring[index % STEP_STAMP_RING];
    while (entry.filled.load() != index + 1)
        Sleep(0);
    return entry.stamp;
}

double step_stamp_ticks_per_us()
{
    return static_cast<double>(counter_frequency()) / 1e6;
}
