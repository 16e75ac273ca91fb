// The seal page: the user's seal library as 64 by 64 thumbnails on white.
#include <QBitmap>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "CMessageTarget.h"
#include "CRenameSealDlg.h"
#include "CSealsManager.h"
#include "KoltaConfigText.h"
#include "OptionPages.h"
#include "SealThumbnail.h"

namespace {

constexpr int kFirstUserSealID = 50;

}  // namespace

CTabSealPage::CTabSealPage()
    : COptionPage(376, "图章"), m_pSeals(std::make_unique<CSealsManager>()), m_pTarget(new CMessageTarget) {
    m_pSeals->ReadFromXML();
    m_pTarget->CreateTarget(nullptr, 376, L"SealPage");
    m_pTarget->OnMessage(kRenameMessage, [this](WPARAM w, LPARAM) -> LRESULT {
        const QList<QListWidgetItem*> selected = m_pList->selectedItems();
        if (selected.isEmpty() || !w) return 1;
        const std::wstring name = reinterpret_cast<const wchar_t*>(w);
        m_pSeals->RenameSeal(m_pList->row(selected.front()), name);
        selected.front()->setText(QString::fromStdWString(name));
        return 1;
    });

    AddHeading(MakeLabel(2200, "图章"));
    m_pList = new QListWidget(this);
    m_pList->setObjectName(ControlName(2250));
    m_pList->setViewMode(QListView::IconMode);
    m_pList->setIconSize(QSize(kThumbSize, kThumbSize));
    m_pList->setGridSize(QSize(kThumbSize + 40, kThumbSize + 36));
    m_pList->setResizeMode(QListView::Adjust);
    m_pList->setMovement(QListView::Static);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setMinimumSize(420, 300);
    AddWide(m_pList);
    auto* buttons = new QWidget(this);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(MakeButton(2201, "添加"));
    row->addWidget(MakeButton(2202, "重命名"));
    row->addWidget(MakeButton(2203, "删除"));
    row->addStretch(1);
    AddWide(buttons);
    Control<QPushButton>(2202)->setEnabled(false);
    Control<QPushButton>(2203)->setEnabled(false);
    connect(Control<QPushButton>(2201), &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(Control<QPushButton>(2202), &QPushButton::clicked, this, [this] { OnRename(); });
    connect(Control<QPushButton>(2203), &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
}

CTabSealPage::~CTabSealPage() = default;

HWND CTabSealPage::GetSafeHwnd() const {
    return m_pTarget->GetSafeHwnd();
}

bool CTabSealPage::OnInitDialog() {
    if (!m_pSeals) return true;
    const std::pair<UINT, UINT> texts[] = {{2200, 5300}, {2201, 5301}, {2202, 5302}, {2203, 5303}};
    for (const auto& [control, text] : texts) Relabel(control, text);
    m_nFirstUserID = m_pSeals->GetMaxSealID() + 1;
    for (CSeal* seal : m_pSeals->m_SealArray)
        if (seal) AddToList(*seal);
    return true;
}

void CTabSealPage::AddToList(CSeal& seal) {
    auto* item = new QListWidgetItem(QString::fromStdWString(
        SealShownName(seal, kolta::config::GetTextLanguage() == kolta::config::TextLanguage::English)));
    QImage picture(QString::fromStdWString(seal.Path));
    if (!picture.isNull()) {
        seal.Width = picture.width();
        seal.Height = picture.height();
    }
    item->setIcon(QIcon(SealTile(picture, kThumbSize)));
    m_pList->insertItem(m_nPosition, item);
    ++m_nImage;
    ++m_nPosition;
}

void CTabSealPage::OnAdd() {
    SetModified();
    const QString file = QFileDialog::getOpenFileName(
        this, QString::fromUtf8(TemplateText("打开图片文件", "Open Picture File")), QString(),
        QString::fromUtf8(TemplateText("图片文件(*.jpg);;PNG(*.png)", "JPEG pictures(*.jpg);;PNG(*.png)")));
    if (!file.isEmpty()) AddSealFile(file.toStdWString());
}

void CTabSealPage::AddSealFile(const std::wstring& path) {
    if (m_nPosition < m_nFirstUserID) m_nPosition = m_nFirstUserID;
    const int id = m_nPosition;
    const QFileInfo info(QString::fromStdWString(path));
    const std::wstring name =
        (kolta::config::GetTextLanguage() == kolta::config::TextLanguage::Chinese ? L"图章" : L"Seal") +
        std::to_wstring(id - kFirstUserSealID);
    CSeal* seal = m_pSeals->AddSeal(id, path, name, info.suffix().toStdWString(), 0, 0, 0);
    // The list keeps the seal list's order: the new item goes last.
    m_nPosition = m_pList->count();
    AddToList(*seal);
    m_nPosition = id + 1;
    SetModified();
}

void CTabSealPage::OnRename() {
    SetModified();
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    if (selected.isEmpty()) return;
    CRenameSealDlg dialog(selected.front()->text().toStdWString(), GetSafeHwnd(), this);
    dialog.exec();
}

void CTabSealPage::OnDelete() {
    SetModified();
    // Default seals stay whatever else is selected.
    for (int row = m_pList->count() - 1; row >= 0; --row) {
        QListWidgetItem* item = m_pList->item(row);
        const CSeal* seal = m_pSeals->FindSealByIndex(row);
        if (!item->isSelected() || !seal || seal->DefaultPicture != 0) continue;
        m_pSeals->RemoveSeal(row);
        delete m_pList->takeItem(row);
    }
    UpdateButtons();
}

void CTabSealPage::UpdateButtons() {
    int selected = 0, removable = 0;
    for (int row = 0; row < m_pList->count(); ++row) {
        if (!m_pList->item(row)->isSelected()) continue;
        ++selected;
        const CSeal* seal = m_pSeals->FindSealByIndex(row);
        if (seal && seal->DefaultPicture == 0) ++removable;
    }
    Control<QPushButton>(2202)->setEnabled(selected == 1 && removable == 1);
    Control<QPushButton>(2203)->setEnabled(removable > 0);
}

bool CTabSealPage::OnApply() {
    const bool written = m_pSeals && m_pSeals->WriteToXML() == 1;
    if (!written) kolta::config::ShowCachedText(kolta::config::kTextWriteConfigError);
    CPropertyPageBase::OnApply();
    ReapplyView();
    return written;
}
