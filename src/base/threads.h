#pragma once
// Helper threads that may not be had: a process short of address space or of threads cannot
// start one, and the work is then done where it was asked for. A build without threads
// (ZELVAN_NO_THREADS, the web page) never has one.
#include <system_error>
#include <thread>

namespace zelvan::base {

// Starts work on a new thread, or, when no thread can be started, runs it on the calling thread
// before returning. The thread returned is joinable only in the first case.
template <class Work>
std::thread StartThreadOrRun(const Work& work) {
#ifdef ZELVAN_NO_THREADS
    work();
    return std::thread();
#else
    try {
        return std::thread(work);
    } catch (const std::system_error&) {
        work();
        return std::thread();
    }
#endif
}

// Starts work on a new thread; an empty thread when none can be started.
template <class Work>
std::thread TryStartThread(const Work& work) {
#ifdef ZELVAN_NO_THREADS
    (void)work;
    return std::thread();
#else
    try {
        return std::thread(work);
    } catch (const std::system_error&) {
        return std::thread();
    }
#endif
}

}  // namespace zelvan::base
