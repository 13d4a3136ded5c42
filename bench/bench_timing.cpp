/*
 * Reads the performance counter as milliseconds and reduces a set of samples to two figures.
 */
#include "bench/bench_timing.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>

double now_ms()
{
    static const double ticks_per_ms = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) / ticks_per_ms;
}

figures summarise(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    std::size_t n = samples.size();
    // The samples must not be empty; 300 of them give the sorted entries 150 and 270.
    return {samples[n / 2], samples[(n * 9) / 10]};
}
