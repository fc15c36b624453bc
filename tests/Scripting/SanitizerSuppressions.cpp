// The embedded interpreter keeps some of its own allocations past Py_Finalize on purpose; LeakSanitizer
// would fail every test that starts it. Only leaks whose stack runs through libpython are ignored.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libpython3\n"
           // Likewise fontconfig's configuration parser, and the D-Bus link SDL's video opens (GL and
           // text tests).
           "leak:libfontconfig\n"
           "leak:libdbus-1\n";
}
