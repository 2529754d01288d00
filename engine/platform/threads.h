#pragma once
// Whether this build can start threads. A browser build without shared memory cannot (starting one
// would abort the page): work meant for a worker thread is done on the calling thread instead.

namespace cw::Threads {

bool Available();
// How many cores this process may run on (its CPU affinity where the system has one); 1 where no
// thread can start.
int UsableCores();

}  // namespace cw::Threads
