// The kernel calls that sit on the drawing path: locks taken around every blit, events that wake
// the overlay thread, and small heap blocks.
#include <ce/kernel.h>

#include <benchmark/benchmark.h>

#include <mutex>

namespace {

void CriticalSectionUncontended(benchmark::State& state) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    for (auto _ : state) {
        EnterCriticalSection(&section);
        LeaveCriticalSection(&section);
    }
    DeleteCriticalSection(&section);
}
BENCHMARK(CriticalSectionUncontended);

// The host's own mutex over the same work, for comparison.
void StdMutexUncontended(benchmark::State& state) {
    std::mutex mutex;
    for (auto _ : state) {
        mutex.lock();
        mutex.unlock();
    }
}
BENCHMARK(StdMutexUncontended);

void TryEnterCriticalSectionFree(benchmark::State& state) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    for (auto _ : state) {
        benchmark::DoNotOptimize(TryEnterCriticalSection(&section));
        LeaveCriticalSection(&section);
    }
    DeleteCriticalSection(&section);
}
BENCHMARK(TryEnterCriticalSectionFree);

void SignaledEventWait(benchmark::State& state) {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    for (auto _ : state) {
        SetEvent(event);
        benchmark::DoNotOptimize(WaitForSingleObject(event, 0));
    }
    CloseHandle(event);
}
BENCHMARK(SignaledEventWait);

void LocalAllocFree(benchmark::State& state) {
    const UINT size = static_cast<UINT>(state.range(0));
    for (auto _ : state) {
        void* block = LocalAlloc(LMEM_FIXED, size);
        benchmark::DoNotOptimize(block);
        LocalFree(block);
    }
}
BENCHMARK(LocalAllocFree)->Arg(52)->Arg(4096);

} // namespace
