// The converter engine's conversion process: converts one task file and reports on file
// descriptor 3, one line each, "per:N" for progress and "ret:N" with the result code.
//
//   kaTrelonWorker TASK_FILE

#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "CKoltaConfigOption.h"
#include "ConversionJob.h"

namespace {

void Report(const char* key, int value) {
    const std::string line = std::string(key) + std::to_string(value) + "\n";
    if (write(3, line.data(), line.size()) < 0) return;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kaTrelonWorker TASK_FILE\n");
        return 2;
    }
    // The conversion ends with the process that asked for it, however that ended; one that is gone
    // already has closed its end of the report pipe.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    pollfd reports{3, 0, 0};
    if (poll(&reports, 1, 0) == 1 && (reports.revents & POLLERR)) return 1;
    QUORIXSOFT::KA::TASK::ConvertConfig task;
    int result = kKaTrelonBadTask;
    if (kolta::config::ReadMessageFile(argv[1], task) && !task.strinputfilename().empty()) {
        katrelon::ConversionLog log(task);
        result = katrelon::RunConversion(task, log, [](int percent) { Report("per:", percent); });
    }
    Report("ret:", result);
    return 0;
}
