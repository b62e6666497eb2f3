// Linked into every test program of the sanitizer build (ROADMERE_SANITIZE=ON).
// - A single allocation past 256 MiB is a runaway one (nothing the tests load comes near it):
//   the sanitizer stops the test there instead of letting it through.
// - The leak check at exit misreads the thread-local blocks of libraries loaded later (Mesa's
//   driver) and crashes its own tracer, so it leaves those out; the program's own thread-locals
//   are still scanned.
extern "C" const char* __asan_default_options() {
    return "max_allocation_size_mb=256:intercept_tls_get_addr=0";
}

// Mesa's software driver keeps a few small blocks of its own past the context's end, now and then
// (seen from a texture-heavy render test); they are the driver's, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n";
}
