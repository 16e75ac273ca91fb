#include "Thread.h"

#include <system_error>

Thread::~Thread() {
    if (m_thread.joinable()) m_thread.join();
}

bool Thread::start(int argument) {
    if (m_bStarted) return m_bStarted;
    m_argument = argument;
    try {
        m_thread = std::thread([this] { m_exitCode = run(m_argument); });
    } catch (const std::system_error&) {
        return false;  // no thread could be made
    }
    m_bStarted = true;
    return m_bStarted;
}

int Thread::join() {
    if (!m_bStarted || m_bJoined) return 0;
    m_thread.join();
    m_bJoined = true;
    return m_exitCode;
}
