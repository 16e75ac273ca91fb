#pragma once

#include "core/KafEditNotice.h"

// Counts the kits' edit notices while it lives; the notice installed before comes back after.
class EditNoticeCount {
public:
    EditNoticeCount() : m_kept(kafEditNotice()) {
        Count() = 0;
        kafEditNotice() = [] { ++Count(); };
    }
    ~EditNoticeCount() { kafEditNotice() = m_kept; }
    EditNoticeCount(const EditNoticeCount&) = delete;
    EditNoticeCount& operator=(const EditNoticeCount&) = delete;
    int count() const { return Count(); }

private:
    static int& Count() {
        static int count = 0;
        return count;
    }
    KafEditNotice m_kept;
};
