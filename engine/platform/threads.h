#pragma once
// Whether this build can start threads. A browser build without shared memory cannot (starting one
// would abort the page): work meant for a worker thread is done on the calling thread instead.

namespace cw::Threads {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kAvailable = false;
#else
inline constexpr bool kAvailable = true;
#endif

}  // namespace cw::Threads
