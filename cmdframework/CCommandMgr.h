#pragma once

// The command manager: loads the command plug-ins once, creates commands by id or class name, runs
// the current one, ends commands (one, by id, or all), answers look-ups of classes, names, tips and
// images, ends the newest ordinary command when the user releases Esc, and receives the commands'
// notifications: it acts on -4 (ended) and -24 (tip) itself and passes the others to its parent,
// the main frame.
//
// Priority 0 marks a background command: it survives the creation of other commands and Esc.
//
// A manager made with ModuleLoading::WhenAsked loads no module in its constructor: the modules
// come in their fixed order one at a time (LoadNextModule, LoadModulesInTurns), and every look-up,
// command creation and export asked for loads those still pending at once, so that nothing asked
// of the manager misses a module that is installed. Only IsCmdLoaded answers from the modules
// loaded so far.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CMessageTarget.h"
#include "CmdFrameworkExport.h"
#include "CmdModInfo.h"

class CBaseCmdObj;
class CCommandMgrP;
class QImage;
class SoKAF_Value;
class View3DInventorViewer;

class CMDFRAMEWORK_API CCommandMgr : public CMessageTarget {
    KOLTA_DECLARE_DYNAMIC(CCommandMgr)
public:
    // Loads the plug-in modules from the program's plug-in folder (the program's own folder).
    CCommandMgr();
    enum class ModuleLoading { AtOnce, WhenAsked };
    // The same from another folder (tests, an installed layout); WhenAsked defers the loading.
    explicit CCommandMgr(const std::filesystem::path& pluginFolder,
                         ModuleLoading loading = ModuleLoading::AtOnce);
    // Ends every command; the modules stay loaded.
    ~CCommandMgr() override;

    // The hidden manager window under parent and the Esc filter on the application; 0 without
    // parent or application, or while a filter exists already (one per process).
    int Create(UINT id, HWND parent);

    static CCommandMgr* GetCmdInstance();
    // The folder the default constructor loads from.
    static std::filesystem::path DefaultPluginFolder();

    // Ends every ordinary command and creates a new one; null (nothing changed) for a null viewer
    // or an id no module registers.
    CBaseCmdObj* CreateCommand(UINT id, View3DInventorViewer* viewer);
    CBaseCmdObj* CreateCommand(const wchar_t* className, View3DInventorViewer* viewer);
    // Only while the current command has not started.
    void SetCurrentCmdParamValue(const wchar_t* name, const SoKAF_Value& value);
    // -2 without current command; its state when it runs already; else Init and Run's result.
    int RunCurrentCmd();
    // Id 0: the newest ordinary command; otherwise the newest with that id. 0 ended, -1 none.
    int TerminateCommandByID(UINT id);
    void TerminateAllCommand();

    CBaseCmdObj* GetCurrentCmd() const;
    UINT GetCurrentCmdID() const;
    int GetCurrentCmdState() const;
    std::wstring GetCurrentCmdName() const;
    // The index of the oldest running command with that id, or (out null) the number running.
    int GetRunningCmdByID(UINT id, CBaseCmdObj*& out) const;
    int GetNumRunningCmd() const;

    // 1 and the answer from the first module (load order) that has one; 0 otherwise.
    int LookupCmd(UINT id, const CRuntimeClass*& out) const;
    // Case-sensitive; the modules in load order, each table in id order.
    int LookupCmdID(const std::wstring& className, UINT& id) const;
    int LookupCmdName(UINT id, std::wstring& name) const;
    int GetMessageFromID(UINT id, std::wstring& text) const;
    // Sends a text that is not empty to the parent as the status text (WM_USER+104).
    void SetMessage(const std::wstring& text);
    // The image command ids and the image lists (shared copies) of the module with that id; 0 when
    // no loaded module has it.
    int GetModCmdImage(UINT moduleId, std::vector<UINT>& ids, std::vector<QImage>& large,
                       std::vector<QImage>& small) const;
    // Creates (without running) every command a module gives priority 0.
    void StartBackgroundCmd(View3DInventorViewer* viewer);

    // The module records, in load order.
    std::vector<const __CmdModInfo*> GetModules() const;

    // True while modules of the plug-in folder have still to be loaded.
    bool HasPendingModules() const;
    // Loads the next pending module (a missing or broken one is skipped); false when none was
    // pending.
    bool LoadNextModule();
    // Loads every pending module, in order.
    void LoadPendingModules();
    // Loads the pending modules one per pass of the Qt event loop, calling arrived after each
    // (a skipped one included) until none is left; the manager's end stops it.
    void LoadModulesInTurns(std::function<void()> arrived);
    // True when a module loaded so far registers the id; loads nothing.
    bool IsCmdLoaded(UINT id) const;
    // Calls action once no module is pending: at once, or right after the last one loaded (by
    // turns or by a request), the actions in the order asked.
    void CallWhenModulesLoaded(std::function<void()> action);

    // An export of a plug-in module by its module name ("AssemblyOps": lib<name>.so in the
    // plug-in folder), loaded for the call and never freed; null when either is missing.
    void* GetModuleExport(const char* moduleName, const char* exportName) const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Routes a command's notification; TRUE when it was taken.
    virtual BOOL OnCmdNotify(WPARAM id, const NMHDR* record);

private:
    int LoadCommandRuntimeClass(const std::filesystem::path& folder);
    void LoadModule(const char* name);
    void EndCommand(CBaseCmdObj* cmd);

    std::unique_ptr<CCommandMgrP> d;
    friend class CCommandMgrP;
};
