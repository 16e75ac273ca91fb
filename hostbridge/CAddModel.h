#pragma once

#include <string>

#include "HostBridgeExport.h"

class SoKAF_ComponentKit;
class SoKAF_MainDoc;

// Loads a model file and adds it as a new instance under a parent component, in the model
// document and in the scene.
class HOSTBRIDGE_API CAddModel {
public:
    CAddModel() {}
    ~CAddModel() {}
    CAddModel& operator=(const CAddModel& other) {
        m_pMainDoc = other.m_pMainDoc;
        return *this;
    }

    // The new instance's component kit, which the scene graph holds, or null. The parent path is
    // in the scene form ("PATH|0", "0", "PATH|0|1a" or "1a"); newPath receives the new
    // instance's path "PATH|0|..." in the scene form, and stays empty on failure. Null without a
    // document manager or parent, when the file does not load, after the loop message when the
    // instance would contain its own parent, and when the instance or its kit cannot be made
    // (the model is then left as it was).
    SoKAF_ComponentKit* AddModelPort(const std::wstring& filePath, SoKAF_ComponentKit* parent,
                                     const std::wstring& parentPath, std::wstring& newPath);

    SoKAF_MainDoc* m_pMainDoc = nullptr;  // set by the caller, never owned
};
