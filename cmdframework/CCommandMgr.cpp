#include "CCommandMgr.h"

#include <Inventor/SoDB.h>
#include <Inventor/sensors/SoIdleSensor.h>
#include <dlfcn.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <system_error>

#include "CBaseCmdObj.h"
#include "Mox_Platform.h"
#include "View3DInventorViewer.h"

KOLTA_IMPLEMENT_DYNAMIC(CCommandMgr, CMessageTarget)

class CCommandMgrP {
public:
    explicit CCommandMgrP(CCommandMgr* owner) : owner(owner), escSensor(&CCommandMgrP::escSensorCB, this) {}
    virtual ~CCommandMgrP() = default;

    static void escSensorCB(void* data, SoSensor*) {
        static_cast<CCommandMgrP*>(data)->owner->TerminateCommandByID(0);
    }

    // Loads the pending modules; a look-up made while a module loads (from its own
    // initialisation) answers from those loaded so far.
    void LoadPending() {
        if (loading) return;
        while (owner->LoadNextModule()) {
        }
    }

    std::vector<CBaseCmdObj*> running;  // oldest first, owned
    std::vector<std::unique_ptr<__CmdModInfo>> modules;
    std::size_t nextModule = std::size(kCmdModuleNames);  // index into kCmdModuleNames
    bool loading = false;
    std::vector<std::function<void()>> whenLoaded;
    // The context of the queued loads: they end with it.
    QObject turns;
    CCommandMgr* owner;
    CBaseCmdObj* current = nullptr;  // not owned; null after any command ends
    View3DInventorViewer* viewer = nullptr;
    SoIdleSensor escSensor;
    std::filesystem::path folder;  // where the modules are loaded from
};

namespace {

CCommandMgr* g_currentManager = nullptr;
// The last manager built: the one whose Esc sensor the filter schedules.
CCommandMgrP* g_escTarget = nullptr;

// Sees every event the application delivers; a released Esc key (not a repeat) schedules the Esc
// sensor, so the command ends after the current event has been handled.
class EscReleaseFilter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat() && g_escTarget)
                g_escTarget->escSensor.schedule();
        }
        return QObject::eventFilter(watched, event);
    }
};

EscReleaseFilter* g_escFilter = nullptr;
CCommandMgr* g_escFilterOwner = nullptr;

std::wstring Wide(const char* text) {
    return Mox_Platform::StringToWString(text ? text : "");
}

template <class Map, class Value>
int FirstInModules(const std::vector<std::unique_ptr<__CmdModInfo>>& modules, Map __CmdModInfo::*table,
                   UINT id, Value& out) {
    for (const auto& module : modules) {
        const auto& map = (*module).*table;
        auto it = map.find(id);
        if (it != map.end()) {
            out = it->second;
            return 1;
        }
    }
    return 0;
}

}  // namespace

CCommandMgr::CCommandMgr() : CCommandMgr(DefaultPluginFolder()) {}

CCommandMgr::CCommandMgr(const std::filesystem::path& pluginFolder, ModuleLoading loading) {
    if (!SoDB::isInitialized()) SoDB::init();
    d = std::make_unique<CCommandMgrP>(this);
    g_currentManager = this;
    g_escTarget = d.get();
    LoadCommandRuntimeClass(pluginFolder);
    if (loading == ModuleLoading::AtOnce) LoadPendingModules();
}

CCommandMgr::~CCommandMgr() {
    if (g_escFilterOwner == this) {
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(g_escFilter);
        delete g_escFilter;
        g_escFilter = nullptr;
        g_escFilterOwner = nullptr;
    }
    TerminateAllCommand();
    if (g_escTarget == d.get()) g_escTarget = nullptr;
    if (g_currentManager == this) g_currentManager = nullptr;
    d.reset();
}

std::filesystem::path CCommandMgr::DefaultPluginFolder() {
    return std::filesystem::path(Mox_Platform::ProgramFolder());
}

int CCommandMgr::LoadCommandRuntimeClass(const std::filesystem::path& folder) {
    // Only the plug-in folder is searched: a module that is not there is skipped, never looked for
    // on the library path or in the current folder.
    if (folder.empty() || !folder.is_absolute()) return 1;
    d->folder = folder;
    d->nextModule = 0;
    return 1;
}

void CCommandMgr::LoadModule(const char* name) {
    const std::filesystem::path file = d->folder / (std::string("lib") + name + ".so");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return;
    // Never closed: the module's class records and images stay in use.
    auto fill = reinterpret_cast<GetCmdModInfoFn>(dlsym(handle, kGetCmdModInfoExport));
    if (!fill) return;
    auto info = std::make_unique<__CmdModInfo>();
    fill(info.get());
    d->modules.push_back(std::move(info));
}

bool CCommandMgr::HasPendingModules() const {
    return d->nextModule < std::size(kCmdModuleNames);
}

bool CCommandMgr::LoadNextModule() {
    if (!HasPendingModules() || d->loading) return false;
    d->loading = true;
    LoadModule(kCmdModuleNames[d->nextModule++]);
    d->loading = false;
    if (!HasPendingModules()) {
        // Taken first: an action may ask for another.
        std::vector<std::function<void()>> actions;
        actions.swap(d->whenLoaded);
        for (const std::function<void()>& action : actions) action();
    }
    return true;
}

void CCommandMgr::CallWhenModulesLoaded(std::function<void()> action) {
    if (!action) return;
    if (HasPendingModules())
        d->whenLoaded.push_back(std::move(action));
    else
        action();
}

void CCommandMgr::LoadPendingModules() {
    d->LoadPending();
}

void CCommandMgr::LoadModulesInTurns(std::function<void()> arrived) {
    if (!HasPendingModules()) return;
    QTimer::singleShot(0, &d->turns, [this, arrived = std::move(arrived)]() mutable {
        // A module loaded meanwhile by a look-up counts as arrived as well.
        if (LoadNextModule() || !HasPendingModules()) {
            if (arrived) arrived();
        }
        LoadModulesInTurns(std::move(arrived));
    });
}

bool CCommandMgr::IsCmdLoaded(UINT id) const {
    const CRuntimeClass* record = nullptr;
    return FirstInModules(d->modules, &__CmdModInfo::commands, id, record) != 0;
}

void* CCommandMgr::GetModuleExport(const char* moduleName, const char* exportName) const {
    if (!moduleName || !exportName || d->folder.empty()) return nullptr;
    // The modules keep their order: those before it load first.
    d->LoadPending();
    const std::filesystem::path file = d->folder / (std::string("lib") + moduleName + ".so");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle ? dlsym(handle, exportName) : nullptr;
}

int CCommandMgr::Create(UINT id, HWND parent) {
    if (!parent || g_escFilter || !QCoreApplication::instance()) return 0;
    if (!CreateTarget(parent, id, L"CommandManager")) return 0;
    g_escFilter = new EscReleaseFilter;
    g_escFilterOwner = this;
    QCoreApplication::instance()->installEventFilter(g_escFilter);
    return 1;
}

CCommandMgr* CCommandMgr::GetCmdInstance() {
    return g_currentManager;
}

CBaseCmdObj* CCommandMgr::CreateCommand(UINT id, View3DInventorViewer* viewer) {
    if (!viewer) return nullptr;
    d->viewer = viewer;
    const CRuntimeClass* record = nullptr;
    if (!LookupCmd(id, record)) return nullptr;
    // A record that cannot make a command changes nothing either.
    if (!record || !record->IsCreatable() || !record->IsDerivedFrom(KOLTA_RUNTIME_CLASS(CBaseCmdObj)))
        return nullptr;
    int priority = -1;
    FirstInModules(d->modules, &__CmdModInfo::priorities, id, priority);

    for (std::size_t i = d->running.size(); i-- > 0;) {
        if (i < d->running.size() && d->running[i]->GetPriority() != 0) EndCommand(d->running[i]);
    }

    CObject* object = record->CreateObject();
    auto* cmd = dynamic_cast<CBaseCmdObj*>(object);
    if (!cmd) {
        delete object;
        return nullptr;
    }
    cmd->Create(Wide(record->ClassName()).c_str(), GetSafeHwnd(), id, viewer);
    cmd->SetPriority(priority);
    d->current = cmd;
    d->running.push_back(cmd);
    return cmd;
}

CBaseCmdObj* CCommandMgr::CreateCommand(const wchar_t* className, View3DInventorViewer* viewer) {
    UINT id = 0;
    if (!className || !LookupCmdID(className, id)) return nullptr;
    return CreateCommand(id, viewer);
}

void CCommandMgr::SetCurrentCmdParamValue(const wchar_t* name, const SoKAF_Value& value) {
    if (d->current && d->current->GetState() == 0) d->current->SetParamValue(name, value);
}

int CCommandMgr::RunCurrentCmd() {
    if (d->viewer && d->viewer->isAnimating()) d->viewer->stopAnimating();
    if (!d->current) return -2;
    if (d->current->GetState() != 0) return d->current->GetState();
    d->current->Init();
    return d->current->Run();
}

void CCommandMgr::EndCommand(CBaseCmdObj* cmd) {
    // Out of the list first: whatever Finish causes may end commands as well.
    d->running.erase(std::remove(d->running.begin(), d->running.end(), cmd), d->running.end());
    d->current = nullptr;
    cmd->Finish();
    delete cmd;
}

int CCommandMgr::TerminateCommandByID(UINT id) {
    for (std::size_t i = d->running.size(); i-- > 0;) {
        CBaseCmdObj* cmd = d->running[i];
        const bool take = id == 0 ? cmd->GetPriority() != 0 : cmd->GetID() == id;
        if (!take) continue;
        EndCommand(cmd);
        return 0;
    }
    return -1;
}

void CCommandMgr::TerminateAllCommand() {
    while (!d->running.empty()) EndCommand(d->running.back());
    d->current = nullptr;
}

CBaseCmdObj* CCommandMgr::GetCurrentCmd() const {
    return d->current;
}

UINT CCommandMgr::GetCurrentCmdID() const {
    return d->current ? d->current->GetID() : 0;
}

int CCommandMgr::GetCurrentCmdState() const {
    return d->current ? d->current->GetState() : 0;
}

std::wstring CCommandMgr::GetCurrentCmdName() const {
    return d->current ? Wide(d->current->GetRuntimeClass()->ClassName()) : std::wstring();
}

int CCommandMgr::GetRunningCmdByID(UINT id, CBaseCmdObj*& out) const {
    for (std::size_t i = 0; i < d->running.size(); ++i) {
        if (d->running[i]->GetID() == id) {
            out = d->running[i];
            return static_cast<int>(i);
        }
    }
    out = nullptr;
    return static_cast<int>(d->running.size());
}

int CCommandMgr::GetNumRunningCmd() const {
    return static_cast<int>(d->running.size());
}

int CCommandMgr::LookupCmd(UINT id, const CRuntimeClass*& out) const {
    d->LoadPending();
    return FirstInModules(d->modules, &__CmdModInfo::commands, id, out);
}

int CCommandMgr::LookupCmdID(const std::wstring& className, UINT& id) const {
    d->LoadPending();
    for (const auto& module : d->modules) {
        for (const auto& entry : module->commands) {
            if (entry.second && Wide(entry.second->ClassName()) == className) {
                id = entry.first;
                return 1;
            }
        }
    }
    return 0;
}

int CCommandMgr::LookupCmdName(UINT id, std::wstring& name) const {
    d->LoadPending();
    return FirstInModules(d->modules, &__CmdModInfo::names, id, name);
}

int CCommandMgr::GetMessageFromID(UINT id, std::wstring& text) const {
    d->LoadPending();
    return FirstInModules(d->modules, &__CmdModInfo::messages, id, text);
}

void CCommandMgr::SetMessage(const std::wstring& text) {
    if (text.empty()) return;
    ::SendMessage(GetParent(), WM_FRAME_STATUS_TEXT, reinterpret_cast<WPARAM>(text.c_str()), 0);
}

int CCommandMgr::GetModCmdImage(UINT moduleId, std::vector<UINT>& ids, std::vector<QImage>& large,
                                std::vector<QImage>& small) const {
    d->LoadPending();
    for (const auto& module : d->modules) {
        if (module->moduleId != moduleId) continue;
        ids = module->imageCmdIds;
        large = module->largeImages;
        small = module->smallImages;
        return 1;
    }
    return 0;
}

void CCommandMgr::StartBackgroundCmd(View3DInventorViewer* viewer) {
    d->LoadPending();
    std::vector<UINT> ids;
    for (const auto& module : d->modules)
        for (const auto& entry : module->priorities)
            if (entry.second == 0) ids.push_back(entry.first);
    for (UINT id : ids) CreateCommand(id, viewer);
}

std::vector<const __CmdModInfo*> CCommandMgr::GetModules() const {
    d->LoadPending();
    std::vector<const __CmdModInfo*> out;
    for (const auto& module : d->modules) out.push_back(module.get());
    return out;
}

LRESULT CCommandMgr::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const auto* record = reinterpret_cast<const NMHDR*>(lParam);
        return record ? OnCmdNotify(wParam, record) : FALSE;
    }
    return CMessageTarget::WindowProc(message, wParam, lParam);
}

BOOL CCommandMgr::OnCmdNotify(WPARAM id, const NMHDR* record) {
    const HWND frame = GetParent();
    switch (record->code) {
        case CMDN_FINISHED: {
            // The command is the running one with that id and that window: a late -4 of a command
            // already ended (or of an earlier command with the same id) ends nothing.
            CBaseCmdObj* cmd = nullptr;
            for (CBaseCmdObj* c : d->running) {
                if (c->GetID() == static_cast<UINT>(id) && c->GetSafeHwnd() == record->hwndFrom) cmd = c;
            }
            if (!cmd) return FALSE;
            cmd->Finish();
            ::SendMessage(frame, WM_NOTIFY, id, reinterpret_cast<LPARAM>(record));
            // The frame may have ended it meanwhile.
            auto it = std::find(d->running.begin(), d->running.end(), cmd);
            if (it != d->running.end()) {
                d->running.erase(it);
                delete cmd;
            }
            d->current = nullptr;
            return TRUE;
        }
        case CMDN_TIP: {
            const auto* tip = reinterpret_cast<const CmdTipNotify*>(record);
            std::wstring text;
            if (GetMessageFromID(tip->messageId, text)) SetMessage(text);
            return FALSE;
        }
        default:
            ::SendMessage(frame, WM_NOTIFY, id, reinterpret_cast<LPARAM>(record));
            return TRUE;
    }
}
