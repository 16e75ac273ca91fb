// A loadable module whose class record registers itself when the module is loaded.
#include "CMessageTarget.h"

class TestPluginCommand : public CMessageTarget {
    KOLTA_DECLARE_DYNCREATE(TestPluginCommand)
protected:
    TestPluginCommand() {
        OnMessage(WM_USER + 1, [](WPARAM, LPARAM) { return LRESULT(24705); });
    }
};

KOLTA_IMPLEMENT_DYNCREATE(TestPluginCommand, CMessageTarget)
