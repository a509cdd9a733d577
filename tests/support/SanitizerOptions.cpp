// The GL driver's libraries are loaded at run time with thread-local storage of their own; on
// this glibc the leak checker's walk of that storage at exit can read a stale slot and crash,
// depending only on the process's memory layout (the length of argv[0] is enough to flip it).
// Not tracking it keeps the leak check of everything else.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
