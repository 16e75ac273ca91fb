#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CDispatchTable.h"
#include "CKoltaEvents.h"

class IAutomationApp;
class CKoltaDoc;
class SoPath;

namespace kolta::automation {

class CKoltaAutomationP;

// The document's automation interface "IKolta": the dispatch table with its handlers, the
// stored properties and the event source. The same table serves calls made in the process
// and those arriving over D-Bus.
class CKoltaAutomation {
public:
    explicit CKoltaAutomation(IAutomationApp& app);
    ~CKoltaAutomation();
    CKoltaAutomation(const CKoltaAutomation&) = delete;
    CKoltaAutomation& operator=(const CKoltaAutomation&) = delete;

    const CDispatchTable& Table() const;
    CKoltaEvents& Events();

    // A member called by its dispatch id, as a container calls it: while it runs the document
    // asks to save only a converted model. Call, CallRef, Get and Put go through it.
    HRESULT Invoke(DISPID id, int kind, std::vector<CAutoValue>& args, CAutoValue* result);
    // Look-up by name, then the call.
    HRESULT Call(const std::string& name, std::vector<CAutoValue> args, CAutoValue* result = nullptr);
    // The same with the arguments kept: a BSTR* argument holds the member's output afterwards.
    HRESULT CallRef(const std::string& name, std::vector<CAutoValue>& args, CAutoValue* result);
    HRESULT Get(const std::string& name, CAutoValue& value);
    HRESULT Put(const std::string& name, const CAutoValue& value);

    // The document's picture as a PNG preview file (the embedding's picture); false without a
    // model or when the file cannot be written.
    bool ExportPreview(const std::wstring& file);

    // A pick in the scene: while the document is embedded, OnModelSelected with the picked
    // instance's placement path ("PATH|0|1a|2b") and name.
    void OnScenePick(SoPath* path);
    // The placement path ("PATH|0|1a|2b", "PATH|0" for the top) and the name of the deepest
    // instance on a scene path; false when no instance is on it.
    static bool InstanceOfPath(SoPath* path, std::wstring& placement, std::wstring& name);

    // The instances whose name is one of the names, as hexadecimal paths without "PATH|0";
    // the walk does not go below a found instance.
    static std::vector<std::string> FindInstancesByName(CKoltaDoc& doc,
                                                        const std::vector<std::wstring>& names);

private:
    std::unique_ptr<CKoltaAutomationP> m_p;
};

}  // namespace kolta::automation
