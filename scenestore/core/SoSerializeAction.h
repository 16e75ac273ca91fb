#pragma once

#include <Inventor/actions/SoAction.h>

#include <string>

#include "SceneStoreExport.h"
#include "core/SoKAF_Macros.h"

// Base of the actions that write scene state back into the model.
class SCENESTORE_API SoSerializeAction : public SoAction {
    typedef SoAction inherited;
    KAF_ACTION_HEADER(SoSerializeAction);

public:
    static void initClass();
    SoSerializeAction();
    ~SoSerializeAction() override;

    void setStoringFlg(int storing) { m_storing = storing; }
    int isStoring() const { return m_storing; }
    void setFileName(std::wstring name) { m_fileName = std::move(name); }
    const std::wstring& getFileName() const { return m_fileName; }
    // Clears the storing flag; the file name stays.
    virtual void reset();

private:
    int m_storing = 0;
    std::wstring m_fileName;
};
