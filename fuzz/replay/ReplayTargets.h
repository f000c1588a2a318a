#pragma once
// The fuzz targets the replay program runs: each target's entry points,
// renamed after it when it is compiled into the program.
#include <cstddef>
#include <cstdint>

struct TReplayTarget
{
    const char* Name;
    int (*TestOneInput)(const uint8_t* data, size_t size);
    int (*Initialize)(int* argc, char*** argv); // nil: the target has none
};

// Ends with an entry without name.
extern const TReplayTarget ReplayTargets[];
