// A stand-in update agent: 1 ("up to date, stop checking") for the automatic check,
// 7 for the one asked for; -5 when the first argument is not 2.
extern "C" __attribute__((visibility("default"))) int UpdateCheck(int kind, int mode) {
    if (kind != 2) return -5;
    return mode == 1 ? 1 : 7;
}
