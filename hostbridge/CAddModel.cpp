#include "CAddModel.h"

#include <vector>

#include "CStringTable.h"
#include "HostBridgeText.h"
#include "KoltaPrompt.h"
#include "Mox_DocumentManager.h"
#include "Mox_Instance.h"
#include "Mox_PlacementPath.h"
#include "Mox_ProtoType.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"

using kolta::platform::Text;

SoKAF_ComponentKit* CAddModel::AddModelPort(const std::wstring& filePath, SoKAF_ComponentKit* parent,
                                            const std::wstring& parentPath, std::wstring& newPath) {
    newPath.clear();
    Mox_DocumentManager* manager = m_pMainDoc ? m_pMainDoc->getMoxDocManager() : nullptr;
    if (!manager || !parent) return nullptr;
    std::vector<Mox_ProtoType*> loaded;
    const MOX_STATUS read = manager->LoadCADSubFile(filePath, loaded);
    const std::wstring modelParent =
        parentPath == Mox_PlacementPath::DecimalTop() ? parentPath : hostbridge::ToModelForm(parentPath);
    std::wstring modelPath;
    const MOX_STATUS added = read == MOX_SUCCESS && !loaded.empty()
                                 ? manager->AddAssemble(modelParent, loaded.front(), modelPath)
                                 : read;
    // The load gives each top prototype a reference: the new instance keeps the first one's,
    // the others go back (and with them what nothing else holds of the file).
    for (std::size_t i = modelPath.empty() ? 0 : 1; i < loaded.size(); ++i) loaded[i]->Release();
    if (read != MOX_SUCCESS) return nullptr;
    if (added == MOX_ERR_SELF_CONTAIN) {
        KoltaMessageBox(
            Text(L"存在环路，无法完成装配操作！", L"The model would contain itself: it cannot be added!"),
            MB_OK);
        return nullptr;
    }
    Mox_Instance* instance = manager->GetInstanceByPath(modelPath);
    if (!instance) return nullptr;

    SoKAF_ComponentKit* receiver = parent->typeEnum.getValue() == SoKAF_ComponentKit::InstanceComponentType
                                       ? parent->getPrototype()
                                       : parent;
    auto* kit = new SoKAF_ComponentKit(m_pMainDoc->getKAFState());
    kit->ref();
    // A kit that cannot be built, or nowhere to put it, leaves the model as it was.
    if (!receiver || kit->serializeFromMOX_Instance(instance, false) < 0) {
        kit->unref();
        manager->DelInstanceByPlcPath(modelPath);
        return nullptr;
    }
    receiver->addInsChild(kit);
    kit->unrefNoDelete();
    newPath = L"PATH|0|" + hostbridge::ToBareSceneForm(modelPath);
    return kit;
}
