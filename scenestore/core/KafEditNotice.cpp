#include "core/KafEditNotice.h"

KafEditNotice& kafEditNotice() {
    static KafEditNotice notice = nullptr;
    return notice;
}

void kafNoticeEdit() {
    if (kafEditNotice()) kafEditNotice()();
}
