#pragma once

#include <thread>

// A thread that runs the derived class's run once. A derived class stops its run and joins
// in its own destructor, before its members go.
class Thread {
public:
    Thread() = default;
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts run(argument) the first time; later calls start nothing. The started flag.
    bool start(int argument);
    // Waits for the thread: its exit code, or 0 when there is nothing to wait for.
    int join();

protected:
    virtual int run(int argument) = 0;

private:
    std::thread m_thread;
    bool m_bStarted = false;
    bool m_bJoined = false;
    int m_argument = 0;
    int m_exitCode = 0;  // written by the thread, read after the join
};
