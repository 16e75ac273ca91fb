#include "CInsertSealCmd.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/events/SoEvent.h>
#include <Inventor/nodes/SoEventCallback.h>

#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "CGraphOperation.h"
#include "CSealsManager.h"
#include "CStringTable.h"
#include "MarkupMessages.h"
#include "MessageIds.h"
#include "Mox_FileCheck.h"
#include "Mox_Platform.h"
#include "SealThumbnail.h"
#include "View3DInventorViewer.h"
#include "core/SoKAF_Value.h"
#include "doc/SoKAF_NodeKit.h"

using kolta::platform::Text;

KOLTA_IMPLEMENT_DYNCREATE(CInsertSealCmd, CBaseCmdObj)

namespace {

constexpr int kThumb = 64;

QString Q(const std::wstring& text) {
    return QString::fromStdWString(text);
}

// The seal's stored size, or without one the size of its picture (0 when unreadable).
void SealSize(const CSeal& seal, int& width, int& height) {
    width = seal.Width;
    height = seal.Height;
    if (width > 0 && height > 0) return;
    std::string special;
    const QSize size = Mox_FileCheck::IsRegularFile(Mox_Platform::WStringToPath(seal.Path).native(), special)
                           ? QImageReader(Q(seal.Path)).size()
                           : QSize();
    width = std::max(0, size.width());
    height = std::max(0, size.height());
}

}  // namespace

struct CInsertSealCmdP {
    CInsertSealCmd* owner = nullptr;
    int sealIndex = -1;
    float position[2] = {0, 0};
    std::unique_ptr<CSealsManager> seals;
    CSealListDlg* dialog = nullptr;
};

CInsertSealCmd::CInsertSealCmd() : m_p(std::make_unique<CInsertSealCmdP>()) {
    m_p->owner = this;
}

CInsertSealCmd::~CInsertSealCmd() {
    delete m_p->dialog;
}

int CInsertSealCmd::GetSealIndex() const {
    return m_p->sealIndex;
}

CSealsManager* CInsertSealCmd::GetSeals() const {
    return m_p->seals.get();
}

QDialog* CInsertSealCmd::GetDialog() const {
    return m_p->dialog;
}

void CInsertSealCmd::Init() {
    CBaseCmdObj::Init();
    if (!m_p->seals) m_p->seals = std::make_unique<CSealsManager>();
    m_p->seals->ReadFromXML();
    SoKAF_Value value;
    if (GetParamValue(L"SealIndex", value) == 0) {
        int index = -1;
        if (value.getValue(index) == 0 && index >= 0) m_p->sealIndex = index;
        return;
    }
    QWidget* parent = m_pIVOViewer ? m_pIVOViewer->getWidget() : nullptr;
    QWidget* window = parent ? parent->window() : nullptr;
    m_p->dialog = new CSealListDlg(m_p->seals.get(), window, this);
    if (window) m_p->dialog->move(window->geometry().center() - m_p->dialog->rect().center());
    m_p->dialog->show();
}

int CInsertSealCmd::Run() {
    CBaseCmdObj::Run();
    return 0;
}

void CInsertSealCmd::Mouse_LButtonDown(SoEventCallback* cb) {
    if (m_p->sealIndex < 0 || !m_p->seals || !cb || !cb->getEvent() || !m_pIVOViewer) return;
    const SbViewportRegion& region = m_pIVOViewer->getViewportRegion();
    const SbVec2s origin = region.getViewportOriginPixels();
    const SbVec2s size = region.getViewportSizePixels();
    if (size[0] <= 0 || size[1] <= 0) return;
    const SbVec2s at = cb->getEvent()->getPosition();
    m_p->position[0] = float(at[0] - origin[0]) / size[0];
    m_p->position[1] = float(at[1] - origin[1]) / size[1];
    const CSeal* seal = m_p->seals->FindSealByIndex(m_p->sealIndex);
    if (!seal) return;
    int width = 0, height = 0;
    SealSize(*seal, width, height);
    // A picture without height cannot be scaled to the window: nothing is placed.
    if (height <= 0) return;
    const double scale = double(region.getWindowSize()[1]) / height;
    SoKAF_NodeKit* kit =
        CGraphOperation::CreateImageNode(m_pMainDocKit, SbVec2f(m_p->position[0], m_p->position[1]),
                                         seal->Path, L"图章:" + seal->Name, width, height, scale, true);
    if (kit && kit->getID() != 0) PostNotify(static_cast<UINT>(CMDN_PMI_CREATED), kit->getID());
}

void CInsertSealCmd::Mouse_LButtonUp(SoEventCallback*) {
    if (m_p->sealIndex >= 0) PostNotify(static_cast<UINT>(CMDN_FINISHED), GetID());
}

void CInsertSealCmd::UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value& value) {
    const int kind = static_cast<int>(type);
    if (kind == SEAL_CANCEL) {
        PostNotify(static_cast<UINT>(CMDN_FINISHED), GetID());
    } else if (kind == SEAL_CHOSEN) {
        int index = -1;
        if (value.getValue(index) == 0) m_p->sealIndex = index;
    }
}

// ---- the gallery dialog ----

CSealListDlg::CSealListDlg(CSealsManager* seals, QWidget* parent, CBaseCmdObj* command)
    : QDialog(parent), m_pList(new QListWidget(this)), m_pCommand(command), m_pSeals(seals) {
    setObjectName(QStringLiteral("CSealListDlg"));
    setWindowTitle(Text("图章", "Seal"));
    setWindowFlags(Qt::Tool);
    m_pList->setObjectName(QStringLiteral("seals"));
    m_pList->setViewMode(QListView::IconMode);
    m_pList->setIconSize(QSize(kThumb, kThumb));
    m_pList->setGridSize(QSize(kThumb + 40, kThumb + 36));
    m_pList->setResizeMode(QListView::Adjust);
    m_pList->setMovement(QListView::Static);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QString::fromStdWString(MarkupString(24761)), this);
    ok->setObjectName(QStringLiteral("ok"));
    auto* cancel = new QPushButton(QString::fromStdWString(MarkupString(24762)), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CSealListDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CSealListDlg::reject);
    // A click on an item chooses it; a click beside the items chooses none.
    connect(m_pList, &QListWidget::itemPressed, this,
            [this](QListWidgetItem* item) { m_nSelected = m_pList->row(item); });
    connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_pList->selectedItems().isEmpty()) m_nSelected = -1;
    });
    resize(4 * (kThumb + 40) + 40, 2 * (kThumb + 36) + 80);
    fill();
}

CSealListDlg::~CSealListDlg() = default;

void CSealListDlg::fill() {
    if (!m_pSeals) return;
    for (int i = 0; i < m_pSeals->GetSealArrayCount(); ++i) {
        CSeal* seal = m_pSeals->FindSealByIndex(i);
        if (!seal) continue;
        std::string special;
        const QImage picture =
            Mox_FileCheck::IsRegularFile(Mox_Platform::WStringToPath(seal->Path).native(), special)
                ? QImage(Q(seal->Path))
                : QImage();
        if (!picture.isNull()) {
            seal->Width = picture.width();
            seal->Height = picture.height();
        }
        const QString name = Q(SealShownName(*seal, CStringTable::GetLanguage() == UiLanguage::English));
        auto* item = new QListWidgetItem(QIcon(SealTile(picture, kThumb)), name);
        item->setToolTip(name);
        m_pList->addItem(item);
    }
}

void CSealListDlg::accept() {
    if (m_pCommand)
        m_pCommand->PostUpdateData(CBaseCmdObj::UpdateDataType(CInsertSealCmd::SEAL_CHOSEN),
                                   SoKAF_Value(m_nSelected, ""));
    QDialog::accept();
}

void CSealListDlg::reject() {
    if (m_pCommand)
        m_pCommand->PostUpdateData(CBaseCmdObj::UpdateDataType(CInsertSealCmd::SEAL_CANCEL),
                                   SoKAF_Value(0, ""));
    QDialog::reject();
}
