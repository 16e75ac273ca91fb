#include "CRemoveModel.h"

#include "ModelRemoval.h"

bool CRemoveModel::RemoveModel(const std::wstring& plcPath) {
    return hostbridge::RemoveInstance(m_pMainDoc, plcPath, true) == hostbridge::RemoveResult::Removed;
}
