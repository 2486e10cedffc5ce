// Preloaded into the program by the soak run: counts the bytes the program holds through C++'s
// allocation functions, and a thread writes the count to the file named by
// QUORLANE_ALLOCATION_PROBE.
//
// Why not resident memory, nor malloc's own totals: both include the GL driver's buffers, a pool
// of blocks of up to a megabyte that settles a block higher or lower from run to run with nothing
// leaking; and freed memory stays resident and is reused, so a leak of a megabyte can hide in it.
// The program's own code allocates only through operator new (containers), the driver's C code
// only through malloc; the count is therefore the program's own memory, with that of the C++
// runtime and of the driver's shader compiler, which settles once the first frames are drawn.
//
// The file holds one line, rewritten in place every second: the least and the most bytes held
// during that second, sampled every 5 ms. The thread allocates nothing itself.
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>

namespace {

constexpr std::size_t plain = alignof(std::max_align_t);

// Bytes in blocks handed out by operator new and not yet deleted, as malloc counts them.
std::atomic<long long> held{0};

void* allocate(std::size_t size, std::size_t alignment) {
    for (;;) {
        // aligned_alloc wants a multiple of the alignment.
        const std::size_t rounded = (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment;
        void* p = alignment <= plain ? std::malloc(rounded) : std::aligned_alloc(alignment, rounded);
        if (p != nullptr) {
            held.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
            return p;
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            return nullptr;
        }
        handler();
    }
}

void release(void* p) noexcept {
    if (p != nullptr) {
        held.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
        std::free(p);
    }
}

void* allocateOrThrow(std::size_t size, std::size_t alignment) {
    void* p = allocate(size, alignment);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

int out = -1;

void* sample(void*) {
    for (;;) {
        long long least = held.load(std::memory_order_relaxed);
        long long most = least;
        for (int i = 0; i < 200; ++i) {
            const timespec pause{0, 5'000'000};
            ::nanosleep(&pause, nullptr);
            const long long now = held.load(std::memory_order_relaxed);
            least = std::min(least, now);
            most = std::max(most, now);
        }
        char line[48];
        const int n = std::snprintf(line, sizeof line, "%20lld %20lld\n", least, most);
        if (n > 0 && ::pwrite(out, line, static_cast<std::size_t>(n), 0) < 0) {
            return nullptr;
        }
    }
}

__attribute__((constructor)) void startSampling() {
    const char* path = std::getenv("QUORLANE_ALLOCATION_PROBE");
    if (path == nullptr) {
        return;
    }
    out = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pthread_t thread;
    if (out >= 0 && ::pthread_create(&thread, nullptr, sample, nullptr) == 0) {
        ::pthread_detach(thread);
    }
}

}  // namespace

// The replaceable allocation functions, all of them, so that every new and delete is counted.
void* operator new(std::size_t size) { return allocateOrThrow(size, plain); }
void* operator new[](std::size_t size) { return allocateOrThrow(size, plain); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, plain); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, plain); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
