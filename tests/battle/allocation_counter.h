#pragma once
// Counts heap allocations while switched on (the test binary that links
// allocation_counter.cpp replaces the global operator new).
namespace alloc_count {
void start();
// Allocations since start; counting stops.
int stop();
} // namespace alloc_count
