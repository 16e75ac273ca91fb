#pragma once

#include <string>

#include "HostBridgeExport.h"

class SoKAF_MainDoc;

// Deletes an instance named by its placement path from a document's model and scene.
class HOSTBRIDGE_API ModelDetails {
public:
    ModelDetails() {}
    ~ModelDetails() {}
    ModelDetails& operator=(const ModelDetails& other) {
        m_pMainDoc = other.m_pMainDoc;
        return *this;
    }

    void SetMainDoc(SoKAF_MainDoc* doc) { m_pMainDoc = doc; }
    // The given document is used, not the held one. The path is in the scene form, with or
    // without "PATH|0|". The scene loses the instance only when the model deletion succeeded;
    // a path that names no instance changes nothing.
    void DeleteModelbyID(SoKAF_MainDoc* doc, const std::wstring& plcPath);

private:
    SoKAF_MainDoc* m_pMainDoc = nullptr;  // never owned
};
