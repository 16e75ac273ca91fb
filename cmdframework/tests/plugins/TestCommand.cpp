#include "TestCommand.h"

KOLTA_IMPLEMENT_DYNAMIC(TestCommand, CBaseCmdObj)

std::vector<std::string>& CmdTestLog() {
    static std::vector<std::string> log;
    return log;
}

void CmdTestRecord(const std::string& what, unsigned id) {
    CmdTestLog().push_back(what + ":" + std::to_string(id));
}

TestCommand::~TestCommand() {
    CmdTestRecord("delete", GetID());
}

void TestCommand::Init() {
    CmdTestRecord("init", GetID());
    CBaseCmdObj::Init();
}

int TestCommand::Run() {
    CmdTestRecord("run", GetID());
    return CBaseCmdObj::Run();
}

void TestCommand::Finish() {
    CmdTestRecord("finish", GetID());
    CBaseCmdObj::Finish();
}
