// Sharing a step of the index build out to a few threads: jobs 0 .. n - 1
// are taken in order by whichever thread is free, the calling thread among
// them, so that a thread the system keeps waiting holds up no more than
// its job. Where no thread can be started the calling thread does every
// job. Jobs must touch only what no other job touches and call no host
// service but the file calls; the call returns when every job is done.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <system_error>
#include <thread>

inline constexpr int32_t kMaxWorkThreads = 8;

// Threads a step uses by default: one per processor, up to 4.
inline int32_t DefaultWorkThreads() {
    return static_cast<int32_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

template <class Job>
void RunJobs(int32_t jobs, int32_t threads, Job& job) {
    std::atomic<int32_t> next{0};
    auto work = [&] {
        for (int32_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < jobs;) job(k);
    };
    std::thread workers[kMaxWorkThreads];
    const int32_t helpers = std::clamp(std::min(threads, jobs), 1, kMaxWorkThreads) - 1;
    int32_t started = 0;
    for (; started < helpers; ++started) {
        try {
            workers[started] = std::thread(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (int32_t k = 0; k < started; ++k) workers[k].join();
}
