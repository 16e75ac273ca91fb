#pragma once

// The quick-assembly command ("装配"): one instance of the assembly is placed by a constraint
// between a reference on it and a reference elsewhere (coordinate systems, axes or faces), shown
// live and kept on OK or Apply. It records nothing into the animation.

#include <memory>

#include "AssemblyOpsExport.h"
#include "CBaseCmdObj.h"

class CLightAssemblyOpsP;
class CLightAssyDialog;

class ASSEMBLYOPS_API CLightAssemblyOps : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CLightAssemblyOps)
public:
    // Deferred display updates (the value is 2 for the source, 3 for the target).
    enum Update { UpdateRecompute = 1, UpdateShowCross = 2, UpdateRemoveCross = 4 };

    CLightAssemblyOps();
    ~CLightAssemblyOps() override;
    void Init() override;
    int Run() override;
    void Finish() override;
    long SelectioningCB(const SoPickedPoint* pick) override;
    void SelectionPathCB(const SoPath* path) override;
    void DeselectionPathCB(const SoPath* path) override;
    void Location2EventCB(SoEventCallback* cb) override;
    void UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value& value) override;

    // Asks for a deferred update unless one is pending.
    void Request(Update type, int value);
    CLightAssyDialog* GetDialog() const;
    void PostText(const wchar_t* text);

private:
    std::unique_ptr<CLightAssemblyOpsP> d;
};
