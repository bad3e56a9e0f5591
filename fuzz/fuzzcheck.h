#pragma once

// Shared by the fuzz targets: a property that does not hold stops the run like a crash, so the
// fuzzer keeps the input and the replay test fails on it.
#include <cstdio>
#include <cstdlib>

#define OSA_FUZZ_CHECK(condition)                                                                   \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property does not hold: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
