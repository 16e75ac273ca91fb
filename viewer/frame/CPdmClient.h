#pragma once

#include <string>
#include <vector>

// The document-management (PDM) integration: a service on the session bus that offers four
// calls, each answering with one text: open, assemble (a list of file paths), log in and log
// out. Nothing of it is installed with Kolta; without the service every call reports that no
// integration is available.
namespace kolta {
namespace viewer {

// The service's bus name, object path and interface.
extern const char* const kPdmService;
extern const char* const kPdmPath;
extern const char* const kPdmInterface;

struct PdmAnswer {
    bool available = false;  // false: no bus or no service (text is empty)
    bool ok = false;         // the call returned its text
    std::wstring text;       // the text the service answered
    std::wstring error;      // why the call failed
};

PdmAnswer CallPdmOpen();
PdmAnswer CallPdmAssemble(const std::vector<std::wstring>& files);
PdmAnswer CallPdmLogIn();
PdmAnswer CallPdmLogOut();

}  // namespace viewer
}  // namespace kolta
