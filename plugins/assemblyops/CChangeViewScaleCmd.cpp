#include "CChangeViewScaleCmd.h"

#include <QPointer>

#include "AssemblyOpsCmd.h"
#include "CChangeViewScaleDialog.h"
#include "core/SoKAF_Value.h"
#include "doc/SoKAF_ModelDisplay.h"

KOLTA_IMPLEMENT_DYNCREATE(CChangeViewScaleCmd, CBaseCmdObj)

class CChangeViewScaleCmdP {
public:
    ~CChangeViewScaleCmdP() { delete dialog.data(); }

    QPointer<CChangeViewScaleDialog> dialog;
    SoKAF_ModelDisplay* view = nullptr;
    float initCameraHeight = 0.0f;
};

CChangeViewScaleCmd::CChangeViewScaleCmd() : d(std::make_unique<CChangeViewScaleCmdP>()) {
    assemblyops::MapFinishCmd(*this);
}

CChangeViewScaleCmd::~CChangeViewScaleCmd() = default;

CChangeViewScaleDialog* CChangeViewScaleCmd::GetDialog() const {
    return d->dialog.data();
}
SoKAF_ModelDisplay* CChangeViewScaleCmd::GetModelView() const {
    return d->view;
}
float CChangeViewScaleCmd::GetInitCameraHeight() const {
    return d->initCameraHeight;
}

void CChangeViewScaleCmd::Init() {
    CBaseCmdObj::Init();
    SoKAF_Value value;
    SoNode* node = nullptr;
    if (GetParamValue(L"ViewP", value) == 0 && value.getValue(&node) == 0)
        d->view = node && node->isOfType(SoKAF_ModelDisplay::getClassTypeId())
                      ? static_cast<SoKAF_ModelDisplay*>(node)
                      : nullptr;
    if (GetParamValue(L"InitCameraHeight", value) == 0) {
        double height = 0;
        float single = 0;
        if (value.getValue(height) == 0)
            d->initCameraHeight = float(height);
        else if (value.getValue(single) == 0)
            d->initCameraHeight = single;
    }
}

int CChangeViewScaleCmd::Run() {
    CBaseCmdObj::Run();
    if (!d->dialog) {
        d->dialog = new CChangeViewScaleDialog(assemblyops::MainWindowOf(*this), this, GetIVOViewer());
        d->dialog->BindView(d->view);
        d->dialog->SetInitCameraHeight(d->initCameraHeight);
    }
    d->dialog->showNormal();
    return 0;
}

void CChangeViewScaleCmd::Finish() {
    delete d->dialog.data();
    CBaseCmdObj::Finish();
}
