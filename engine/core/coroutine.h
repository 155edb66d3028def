#pragma once
// The standard coroutine types. A standard library that still keeps them under
// std::experimental (the browser toolchain's libc++ 13) has them named under std here, the
// way the compiler itself then looks them up.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
