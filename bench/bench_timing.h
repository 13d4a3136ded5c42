// The clock and the summary that every benchmark program prints.
#pragma once

#include <vector>

// Milliseconds of the performance counter.
double now_ms();
inline double now_us() { return 1000.0 * now_ms(); }

// Median and 90th percentile, in the unit of the samples.
struct figures {
    double median, p90;
};
figures summarise(std::vector<double> samples);
