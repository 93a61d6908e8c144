#pragma once

#include <cstddef>
#include <new>

/// Large buffers of the record grid (row texts, row lists, sort keys) are asked for in huge
/// pages where the system offers them: a million rows otherwise cost tens of thousands of page
/// faults, which take longer than the sorting itself.
namespace GridMemory {

/// Memory for bytes bytes; huge-page aligned and advised when bytes is at least one huge page.
/// Release it with Release(). Throws std::bad_alloc when there is no memory, like new.
void *Allocate(std::size_t bytes);
void Release(void *memory);

/// Huge pages are 2 MiB on the systems this runs on.
inline constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

/// A standard allocator over Allocate/Release, for large vectors.
template <typename T> struct Allocator {
    using value_type = T;

    Allocator() = default;
    template <typename U> Allocator(const Allocator<U> &) noexcept { }

    T *allocate(std::size_t count) { return static_cast<T *>(Allocate(count * sizeof(T))); }
    void deallocate(T *memory, std::size_t) noexcept { Release(memory); }

    template <typename U> bool operator==(const Allocator<U> &) const noexcept { return true; }
    template <typename U> bool operator!=(const Allocator<U> &) const noexcept { return false; }
};

} // namespace GridMemory
