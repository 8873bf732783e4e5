// The sanitizers' options of the test programs, built into them so that a test behaves the same
// whether it runs under ./test, under CTest started by hand or on its own. An option set in
// ASAN_OPTIONS or UBSAN_OPTIONS still overrides its value here.

extern "C" {

// Leaks are reported and fail the program; the first fault ends it.
// intercept_tls_get_addr=0: gcc 12's runtime misreads a thread-local block that lies at page
// offset 16 and its leak check dies with "Tracer caught signal 11" (fixed in later runtimes).
const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0";
}

const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

} // extern "C"
