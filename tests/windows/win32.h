// What the Windows test hosts use of Windows and msvcrt.dll, declared here:
// they are built for the Microsoft ABI with clang's own C headers, link
// MinGW's import libraries and run with no C run-time start-up.
#pragma once

#include <stddef.h>
#include <stdint.h>

extern "C" {
// kernel32.dll
__declspec(dllimport) void* __stdcall LoadLibraryA(const char* name);
__declspec(dllimport) void* __stdcall GetProcAddress(void* module, const char* name);
__declspec(dllimport) int __stdcall FreeLibrary(void* module);
__declspec(dllimport) int __stdcall QueryPerformanceCounter(int64_t* count);
__declspec(dllimport) int __stdcall QueryPerformanceFrequency(int64_t* frequency);
__declspec(dllimport) int __stdcall VirtualProtect(void* address, size_t size, unsigned long protection,
                                                   unsigned long* old);

// msvcrt.dll
int printf(const char* format, ...);
int __getmainargs(int* argc, char*** argv, char*** env, int expandWildcards, void* startInfo);
int _setmode(int fd, int mode);
[[noreturn]] void exit(int code);
void* malloc(size_t size);
void* calloc(size_t count, size_t size);
void* realloc(void* block, size_t size);
int strcmp(const char* a, const char* b);
int _stricmp(const char* a, const char* b);
size_t strlen(const char* s);
double strtod(const char* s, char** end);
}

namespace win32 {
constexpr unsigned long kPageReadWrite = 0x04;
constexpr int kBinaryMode = 0x8000;

// The command line, from msvcrt.
inline void Arguments(int& argc, char**& argv) {
    char** env = nullptr;
    int startInfo = 0;
    __getmainargs(&argc, &argv, &env, 0, &startInfo);
}

// Seconds on the performance counter.
inline double Now() {
    int64_t count = 0;
    int64_t frequency = 1;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count) / static_cast<double>(frequency);
}
} // namespace win32
