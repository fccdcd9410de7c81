// Memory for texts, byte sequences and records: when it cannot be had, the
// runtime reports how much was asked for and ends, instead of going on with
// a missing value.
#include <cstdlib>
#include <new>

#include "runtime/failure.h"

void* operator new(std::size_t bytes) {
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  rt::FailRuntime(rt::Failure::Memory, bytes);
}
void* operator new[](std::size_t bytes) { return operator new(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
