#include "CXcrewCmd.h"

#include <Inventor/SoPickedPoint.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoLineSet.h>

#include <QPointer>

#include "AssemblyCmdHelpers.h"
#include "AssemblyOpsCmd.h"
#include "CGraphOperation.h"
#include "CStringTable.h"
#include "CTransformEdit.h"
#include "CXcrewDialog.h"
#include "coinext/SoBrepFaceSet.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "geometry/SoKAF_EdgeSetKit.h"
#include "geometry/SoKAF_FaceSetKit.h"

using kolta::platform::Text;

KOLTA_IMPLEMENT_DYNCREATE(CXcrewCmd, CBaseCmdObj)

namespace {

constexpr int kWholeParts = 1;

bool IsA(SoNode* node, SoType type) {
    return node && node->isOfType(type);
}

}  // namespace

class CXcrewCmdP {
public:
    explicit CXcrewCmdP(CXcrewCmd& owner) : owner(owner), texts(owner) {}
    ~CXcrewCmdP() { delete dialog.data(); }

    // The document, when a pick on path may be handled at all.
    SoKAF_MainDoc* Usable(const SoPath* path) const {
        SoKAF_MainDoc* doc = CGraphOperation::m_pActiveMainDocKit;
        if (!doc || !path || !dialog) return nullptr;
        SoKAF_ComponentKit* active = doc->getActiveComp();
        if (!active || kafFullTail(path) == active) return nullptr;
        return doc;
    }

    CXcrewCmd& owner;
    assemblyops::PostedTexts texts;
    QPointer<CXcrewDialog> dialog;
    int savedFilter = 513;
    bool filterSaved = false;
};

CXcrewCmd::CXcrewCmd() : d(std::make_unique<CXcrewCmdP>(*this)) {
    assemblyops::MapFinishCmd(*this);
}

CXcrewCmd::~CXcrewCmd() = default;

CXcrewDialog* CXcrewCmd::GetDialog() const {
    return d->dialog.data();
}

void CXcrewCmd::PostText(const wchar_t* text) {
    d->texts.Post(text);
}

void CXcrewCmd::Init() {
    CBaseCmdObj::Init();
}

int CXcrewCmd::Run() {
    CBaseCmdObj::Run();
    SoKAF_MainDoc* doc = CGraphOperation::m_pActiveMainDocKit;
    SoKAF_State* state = doc ? doc->getKAFState() : nullptr;
    if (!state) return 0;
    d->savedFilter = state->getSelectionFilterType();
    d->filterSaved = true;
    state->setSelectionFilterType(kWholeParts);
    if (assemblyops::EndIfSinglePart(
            *this, doc, Text(L"单个模型不允许旋开", L"A single part opened on its own cannot be unscrewed.")))
        return 0;
    if (!d->dialog) {
        d->dialog = new CXcrewDialog(GetIVOViewer(), this, assemblyops::MainWindowOf(*this));
        d->dialog->show();
        assemblyops::PlaceInMainCorner(d->dialog);
    }
    return 0;
}

void CXcrewCmd::Finish() {
    if (d->filterSaved)
        if (SoKAF_MainDoc* doc = CGraphOperation::m_pActiveMainDocKit)
            if (SoKAF_State* state = doc->getKAFState()) state->setSelectionFilterType(d->savedFilter);
    delete d->dialog.data();
    CBaseCmdObj::Finish();
}

KAF_FULL_PATH_ACCESS long CXcrewCmd::SelectioningCB(const SoPickedPoint* pick) {
    SoPath* path = pick ? pick->getPath() : nullptr;
    SoKAF_MainDoc* doc = d->Usable(path);
    if (!doc) return 1;
    SoNode* tail = kafFullTail(path);
    if (IsA(tail, SoKAF_ComponentKit::getClassTypeId())) {
        d->dialog->UpdateToolbar(true);
        return 0;
    }
    const bool face =
        IsA(tail, SoBrepFaceSet::getClassTypeId()) || IsA(tail, SoKAF_FaceSetKit::getClassTypeId());
    const bool line = IsA(tail, SoIndexedLineSet::getClassTypeId()) || IsA(tail, SoLineSet::getClassTypeId());
    if (!face && !line && !IsA(tail, SoKAF_EdgeSetKit::getClassTypeId())) return 0;
    SbVec3f direction(0, 0, 0), origin(0, 0, 0);
    d->dialog->Editor()->GetAxisFromPick(pick, direction, origin);
    if (direction.length() == 0) {
        PostText(Text(L"没有找到要素属性数据", L"The picked element has no geometry data."));
        doc->deselect(path);
        return 1;
    }
    doc->deselect(path);
    QString label;
    const SoFullPath* full = kafAsFull(path);
    for (int i = full->getLength() - 1; i >= 0; --i) {
        SoNode* node = full->getNode(i);
        if (assemblyops::IsInstanceKit(node)) {
            std::wstring name;
            static_cast<SoKAF_ComponentKit*>(node)->getKAFName(name);
            label = QString::fromStdWString(name);
            break;
        }
    }
    if (face)
        label += Text(":面", ":Face");
    else if (line)
        label += Text(":线", ":Edge");
    d->dialog->ElementPicked(direction, label);
    return 0;
}

void CXcrewCmd::SelectionPathCB(const SoPath* path) {
    if (d->Usable(path) && IsA(kafFullTail(path), SoKAF_ComponentKit::getClassTypeId()))
        d->dialog->UpdateToolbar(true);
}

void CXcrewCmd::DeselectionPathCB(const SoPath* path) {
    if (d->dialog && path && IsA(kafFullTail(path), SoKAF_ComponentKit::getClassTypeId()))
        d->dialog->UpdateToolbar(false);
}
