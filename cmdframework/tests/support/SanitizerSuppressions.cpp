// Reports from the system libraries that a GL window drags in, none of them the viewer's:
// leaks of D-Bus, fontconfig, Mesa and Coin's global real-time field, and xkbcommon's
// strndup of counted (unterminated) key names, which strict string checks flag.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:SoSFTime::createInstance\n";
}

extern "C" const char* __asan_default_suppressions() {
    return "interceptor_via_lib:libxkbcommon-x11.so\n";
}
