#pragma once
// Counts every operator new of a benchmark process, so a benchmark can report allocations per
// frame or per call after its warm-up. Each benchmark binary is one file: include this in it once.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

inline std::atomic<long> g_allocationCount{0};

// Out of line, so the compiler never pairs an inlined free() with an operator new it saw elsewhere.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    g_allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* memory) noexcept { std::free(memory); }
__attribute__((noinline)) void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
