// The counting global operator new and its deletes.
#include "counting_new.h"

#include <cstdlib>
#include <new>

namespace {
// Both start as constants, so an allocation made while other static objects are still being built
// finds them ready.
bool g_counting = false;
unsigned long long g_allocations = 0;
} // namespace

bool& AllocationCounting() {
    return g_counting;
}

unsigned long long AllocationCount() {
    return g_allocations;
}

bool AllocationCounterWorks() {
    const bool was = g_counting;
    const unsigned long long before = g_allocations;
    g_counting = true;
    delete new int(1);
    g_counting = was;
    const bool seen = g_allocations == before + 1;
    g_allocations = before;
    return seen;
}

void* operator new(std::size_t n) {
    if (g_counting) {
        ++g_allocations;
    }
    // malloc(0) may return null, which would read as exhaustion here and throw, so a zero-byte
    // request asks for one byte.
    if (void* p = std::malloc(n == 0 ? 1 : n)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    // Arrays go through the scalar form, so each request adds one to the count, not two.
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
