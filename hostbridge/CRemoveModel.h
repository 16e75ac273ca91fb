#pragma once

#include <string>

#include "HostBridgeExport.h"

class SoKAF_MainDoc;

// Deletes an instance named by its placement path from the held document's model and scene.
class HOSTBRIDGE_API CRemoveModel {
public:
    CRemoveModel() {}
    ~CRemoveModel() {}
    CRemoveModel& operator=(const CRemoveModel& other) {
        m_pMainDoc = other.m_pMainDoc;
        return *this;
    }

    // The path in the scene form, with or without "PATH|0|". True when the instance was deleted
    // from the model and taken out of the scene; false, with nothing changed, for an empty path,
    // a parent that is not in the scene or is no instance or prototype component, and an
    // instance the model does not hold.
    bool RemoveModel(const std::wstring& plcPath);

    SoKAF_MainDoc* m_pMainDoc = nullptr;  // never owned
};
