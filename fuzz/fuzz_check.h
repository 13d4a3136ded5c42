// The check of the fuzz targets: a broken condition is reported with its
// line, then the run ends (abort), and libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void fuzz_check_failed(const char* file, const char* condition, int line)
{
    std::fprintf(stderr, "%s:%d: %s does not hold\n", file, line, condition);
    std::abort();
}

#define REQUIRE(condition) \
    ((condition) ? (void)0 : fuzz_check_failed(__FILE__, #condition, __LINE__))
