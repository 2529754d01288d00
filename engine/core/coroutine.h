#pragma once
// C++20 coroutines. The browser build's standard library (emscripten's libc++) still keeps them
// in <experimental/coroutine>; the names the engine uses are brought into std from there.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
