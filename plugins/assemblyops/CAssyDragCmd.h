#pragma once

// The drag command: selected instances are moved by the centre-ball or an axis dragger, or by
// typed amounts in its dialog, and every finished move is recorded as a position and rotation
// key of the current animation while recording is on.

#include <Inventor/SbVec3f.h>

#include <memory>

#include "AssemblyOpsExport.h"
#include "CBaseCmdObj.h"

class CAssyDragCmdP;
class CAssyDragDialog;
class CTransformEdit;

class ASSEMBLYOPS_API CAssyDragCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CAssyDragCmd)
public:
    CAssyDragCmd();
    ~CAssyDragCmd() override;
    void Init() override;
    int Run() override;
    void Finish() override;
    long SelectioningCB(const SoPickedPoint* pick) override;
    void SelectionPathCB(const SoPath* path) override;
    void DeselectionPathCB(const SoPath* path) override;
    void Location2EventCB(SoEventCallback* cb) override;
    void UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value& value) override;

    // Records the held instances from their start placements to where they are now (two keys,
    // the first one spacing after the last key with newKey). Nothing while recording is off.
    void Rec(bool newKey);
    bool RotRecCheck() const { return true; }
    // The command's own callbacks on the editor's current dragger.
    void AddDragCallback();

    CTransformEdit* GetEditor() const;
    CAssyDragDialog* GetDialog() const;

    bool m_bAxisFound = false;
    SbVec3f m_axisDirection{1, 0, 0};
    SbVec3f m_axisPoint{0, 0, 0};

private:
    std::unique_ptr<CAssyDragCmdP> d;
};
