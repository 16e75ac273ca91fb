#include "CVIEWListDlg.h"

#include <Inventor/SoPath.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMessageTarget.h"
#include "CStringTable.h"
#include "CViewContext.h"
#include "KoltaPrompt.h"
#include "MessageIds.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "Mox_ProtoType.h"
#include "Mox_View.h"
#include "ViewsPaneModel.h"
#include "core/ScnStoreTools.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"

namespace {

constexpr UINT IDS_OK = 62002, IDS_CANCEL = 63026, IDS_VIEW_LIST = 63031, IDS_SUB_PART_PMI = 62998;
constexpr int kViewRole = Qt::UserRole;

using kolta::platform::Text;

// The node ids of the PMI selected in the scene.
std::vector<unsigned int> SelectedPmiIds(SoKAF_MainDoc* doc) {
    std::vector<unsigned int> ids;
    for (int i = 0; doc && i < doc->getNumSelected(); ++i) {
        SoKAF_FdtKit* kit = FindPmiKitInPath(doc->getPath(i));
        Mox_PMI* pmi = kit ? kit->getAttchMoxPMI() : nullptr;
        if (pmi && pmi->GetNode()) ids.push_back(pmi->GetNode()->GetID());
    }
    return ids;
}

bool LinksAny(SoKAF_NodeKit* view, const std::vector<unsigned int>& ids) {
    SoKAF_ModelDisplay* display = viewspane::ViewOf(view);
    Mox_View* model = display ? display->getMoxView() : nullptr;
    if (!model) return false;
    for (const Mox_NodeConnector* connector : model->GetNodeConnector()) {
        MoxEntityTypeEnum owner = MoxEntityTypeNone, target = MoxEntityTypeNone;
        connector->GetEntityType(owner, target);
        if (target == MoxEntityTypePMI &&
            std::find(ids.begin(), ids.end(), connector->GetLinkNode()) != ids.end())
            return true;
    }
    return false;
}

}  // namespace

CVIEWListDlg::CVIEWListDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ViewListDlg"));
    auto* layout = new QVBoxLayout(this);
    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName(QStringLiteral("tree%1").arg(IDC_TREE));
    m_pTree->setHeaderHidden(true);
    m_pTree->setRootIsDecorated(false);
    layout->addWidget(m_pTree);
    auto* buttons = new QHBoxLayout;
    m_pOk = new QPushButton(this);
    m_pCancel = new QPushButton(this);
    m_pOk->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);
    layout->addLayout(buttons);
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

SoKAF_MainDoc* CVIEWListDlg::Scene() const {
    CKoltaDoc* document = m_pView ? m_pView->GetDocument() : nullptr;
    return document ? document->GetSceneDocument() : nullptr;
}

void CVIEWListDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) OnInitDialog();
}

void CVIEWListDlg::OnInitDialog() {
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    m_pTree->clear();
    SoKAF_MainDoc* doc = Scene();
    SoKAF_ComponentKit* active = doc ? doc->getActiveComp() : nullptr;
    if (active) {
        const std::vector<unsigned int> selected = SelectedPmiIds(doc);
        std::vector<SoKAF_NodeKit*> views;
        CGraphOperation::GetAllViewNodeKit(active->getRootNode(), views);
        for (SoKAF_NodeKit* view : views) {
            std::wstring name;
            view->getKAFName(name);
            auto* item = new QTreeWidgetItem(m_pTree, QStringList(QString::fromStdWString(name)));
            item->setData(0, kViewRole, QVariant::fromValue(static_cast<void*>(view)));
            item->setCheckState(0, LinksAny(view, selected) ? Qt::Checked : Qt::Unchecked);
        }
    }
    setWindowTitle(Text(IDS_VIEW_LIST));
    m_pOk->setText(Text(IDS_OK));
    m_pCancel->setText(Text(IDS_CANCEL));
}

std::vector<std::pair<SoKAF_NodeKit*, bool>> CVIEWListDlg::Choices() const {
    std::vector<std::pair<SoKAF_NodeKit*, bool>> choices;
    for (int i = 0; i < m_pTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_pTree->topLevelItem(i);
        choices.emplace_back(static_cast<SoKAF_NodeKit*>(item->data(0, kViewRole).value<void*>()),
                             item->checkState(0) == Qt::Checked);
    }
    return choices;
}

void CVIEWListDlg::accept() {
    QDialog::accept();
    SoKAF_MainDoc* doc = Scene();
    if (!doc) return;
    const std::vector<std::pair<SoKAF_NodeKit*, bool>> choices = Choices();
    // The selection is taken once: a refused PMI's message must not change it under the loop.
    std::vector<SoPath*> paths;
    for (int i = 0; i < doc->getNumSelected(); ++i)
        if (SoPath* path = doc->getPath(i)) {
            path->ref();
            paths.push_back(path);
        }
    for (const auto& [view, link] : choices)
        for (SoPath* path : paths) LinkPmiToView(doc, path, view, link);
    for (SoPath* path : paths) path->unref();
    CKoltaDoc* document = m_pView ? m_pView->GetDocument() : nullptr;
    if (document) document->SendToFrame(WM_FRAME_REBUILD_VIEWS_PANE, reinterpret_cast<WPARAM>(doc), 0);
}

int CVIEWListDlg::LinkPmiToView(SoKAF_MainDoc* doc, SoPath* path, SoKAF_NodeKit* view, bool link) {
    SoKAF_FdtKit* kit = FindPmiKitInPath(path);
    if (!kit || !doc || !view) return 0;
    std::string placement;
    ScnStoreTools::SoPathToStrPath(path, placement);
    if (!placement.empty()) {
        KoltaMessageBox(IDS_SUB_PART_PMI, MB_OK);
        return 1;
    }
    Mox_PMI* pmi = kit->getAttchMoxPMI();
    SoKAF_ModelDisplay* display = viewspane::ViewOf(view);
    Mox_View* model = display ? display->getMoxView() : nullptr;
    Mox_ProtoType* proto = doc->getDefaultMoxProto();
    if (!pmi || !pmi->GetNode() || !model || !proto) return 1;
    const unsigned int id = pmi->GetNode()->GetID();
    CGraphOperation::DelViewRelationFromViewIDEntId(doc, "", view->getID(), id,
                                                    SoKAF_FdtKit::getClassTypeId());
    if (!link) return 1;
    auto* connector = new Mox_NodeConnector(proto);
    connector->SetEntityType(MoxEntityTypeView, MoxEntityTypePMI);
    connector->SetLinkNode(id);
    SubEntity entity;
    entity.entityID = id;
    entity.entityType = MoxEntityTypePMI;
    connector->AddSubEntity(entity);
    model->AddNodeConnector(connector);
    view->createNodeConnector(connector);
    CGraphOperation::ModelChanged(doc);
    return 1;
}
