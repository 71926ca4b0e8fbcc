#pragma once
// App and UI state belong to the main thread. In debug builds the functions that change it
// say so in their first line, and a call from any other thread (a callback delivered on a
// worker, say) stops the program at once with the function's name, instead of corrupting
// state rarely and silently. Release builds check nothing.
#ifdef NDEBUG
#define CHIMORA_ASSERT_MAIN_THREAD() ((void)0)
#else
#define CHIMORA_ASSERT_MAIN_THREAD() ::platform::assertMainThread(__func__, __FILE__, __LINE__)
#endif

namespace platform {

void assertMainThread(const char* function, const char* file, int line);

} // namespace platform
