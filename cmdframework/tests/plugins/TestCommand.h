#pragma once

// The command class of the test plug-ins and the log they write: every module load and every step
// of a command's life ("load:<module>", "init:<id>", "run:<id>", "finish:<id>", "delete:<id>").

#include <string>
#include <vector>

#include "CBaseCmdObj.h"

#define CMD_TEST_API __attribute__((visibility("default")))

CMD_TEST_API std::vector<std::string>& CmdTestLog();
CMD_TEST_API void CmdTestRecord(const std::string& what, unsigned id);

class CMD_TEST_API TestCommand : public CBaseCmdObj {
    KOLTA_DECLARE_DYNAMIC(TestCommand)
public:
    ~TestCommand() override;
    void Init() override;
    int Run() override;
    void Finish() override;
};

// A command class of a test plug-in.
#define CMD_TEST_COMMAND(cls)        \
    class cls : public TestCommand { \
        KOLTA_DECLARE_DYNCREATE(cls) \
    };                               \
    KOLTA_IMPLEMENT_DYNCREATE(cls, TestCommand)
