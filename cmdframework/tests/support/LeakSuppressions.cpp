// Leaks of the system libraries that a GL window drags in (D-Bus, fontconfig, Mesa) and of
// Coin's global real-time field; none is the viewer's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:SoSFTime::createInstance\n";
}
