#include "app/App.h"

#if defined(__SANITIZE_ADDRESS__)
// The GL driver's libraries are loaded at run time with thread-local storage of their own; the
// leak checker's walk of that storage at exit can read a stale slot and crash, depending only on
// the process's memory layout. Not tracking it keeps the leak check of everything else (the test
// program sets the same).
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif

int main(int argc, char** argv) {
    return app::App::Main(argc, argv);
}
