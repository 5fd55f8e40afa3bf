/*
 * Replaces the global operator new and delete with malloc and free, counting the allocations made
 * between start and stop.
 */
#include "allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {
bool g_counting = false;
int g_allocations = 0;
} // namespace

void alloc_count::start() {
    g_allocations = 0;
    g_counting = true;
}

int alloc_count::stop() {
    g_counting = false;
    return g_allocations;
}

void* operator new(std::size_t size) {
    if (g_counting) ++g_allocations;
    // malloc(0) may return null, which would look like failure.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
