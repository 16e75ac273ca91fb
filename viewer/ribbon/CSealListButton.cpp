#include "CSealListButton.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QSizeGrip>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <algorithm>

#include "CSealsManager.h"
#include "CStringTable.h"
#include "Mox_FileCheck.h"
#include "Mox_Platform.h"
#include "SealThumbnail.h"

namespace kolta {
namespace viewer {
namespace ribbon {

namespace {

// The gallery's caption, in the interface language.
QString GroupCaption() {
    return kolta::platform::Text("图章", "Seals");
}

// A thumbnail at the top of a transparent cell of the strip's size, so that every label starts
// at the same height.
QPixmap cellPicture(const QPixmap& thumbnail, const QSize& cell) {
    if (cell.isEmpty() || thumbnail.size() == cell) return thumbnail;
    QPixmap out(cell);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.drawPixmap((cell.width() - thumbnail.width()) / 2, 0, thumbnail);
    return out;
}

}  // namespace

CSealListButton::CSealListButton(UINT id, QWidget* parent, std::function<void(UINT)> command)
    : QToolButton(parent), m_id(id), m_command(std::move(command)), m_pMenu(new QMenu(this)) {
    auto* holder = new QWidget(m_pMenu);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(m_nMarginHorz, m_nMarginVert, m_nMarginHorz, m_nMarginVert);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(GroupCaption(), holder));
    m_pGallery = new QListWidget(holder);
    m_pGallery->setObjectName(QStringLiteral("sealGallery"));
    m_pGallery->setViewMode(QListView::IconMode);
    m_pGallery->setMovement(QListView::Static);
    m_pGallery->setResizeMode(QListView::Adjust);
    m_pGallery->setWordWrap(false);
    m_pGallery->setTextElideMode(Qt::ElideRight);
    layout->addWidget(m_pGallery);
    // The drop-down can be resized.
    layout->addWidget(new QSizeGrip(holder), 0, Qt::AlignBottom | Qt::AlignRight);
    auto* action = new QWidgetAction(m_pMenu);
    action->setDefaultWidget(holder);
    m_pMenu->addAction(action);
    setMenu(m_pMenu);
    setPopupMode(QToolButton::InstantPopup);
    connect(m_pMenu, &QMenu::aboutToShow, this, &CSealListButton::OnShowPopupMenu);
    connect(m_pGallery, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { PickItem(m_pGallery->row(item)); });
    readSeals(true);
    measureLabels();
    rebuildItems();
}

CSealListButton::~CSealListButton() = default;

void CSealListButton::readSeals(bool atConstruction) {
    CSealsManager seals;
    seals.ReadFromXML();
    std::vector<std::wstring> paths, names;
    for (int i = 0; i < seals.GetSealArrayCount(); ++i)
        if (const CSeal* seal = seals.FindSealByIndex(i)) {
            paths.push_back(seal->Path);
            names.push_back(SealShownName(*seal, CStringTable::GetLanguage() == UiLanguage::English));
        }
    if (names.empty() && atConstruction) names.push_back(L"Test");
    fill(paths, names);
}

void CSealListButton::fill(const std::vector<std::wstring>& paths, const std::vector<std::wstring>& names) {
    if (m_pictures.empty() && !paths.empty()) {
        int stripHeight = 0;
        for (const std::wstring& path : paths) {
            // A named pipe or a device named as a picture is never opened.
            std::string special;
            const QImage picture =
                Mox_FileCheck::IsRegularFile(Mox_Platform::WStringToPath(path).native(), special)
                    ? QImage(QString::fromStdWString(path))
                    : QImage();
            // A picture that cannot be read gets a blank thumbnail, so that pictures and names
            // stay aligned.
            const QSize size = SealThumbnailSize(picture.size(), kPictureBox);
            m_pictures.push_back(SealThumbnail(picture, size));
            stripHeight = std::max(stripHeight, size.height());
        }
        m_pictureSize = QSize(kPictureBox, stripHeight);
        setIconSize(QSize(32, 32));
    }
    for (const std::wstring& name : names) m_labels.push_back(QString::fromStdWString(name));
    m_nWidestLabel = m_nTallestLabel = 0;
    rebuildItems();
}

void CSealListButton::rebuildItems() {
    m_pGallery->clear();
    for (int i = 0; i < m_labels.size(); ++i) {
        auto* item = new QListWidgetItem(m_labels[i]);
        if (i < int(m_pictures.size()))
            item->setIcon(QIcon(cellPicture(m_pictures[std::size_t(i)], m_pictureSize)));
        item->setToolTip(m_labels[i]);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_pGallery->addItem(item);
    }
    const QSize picture = m_pictureSize.isEmpty() ? QSize(kPictureBox, kPictureBox) : m_pictureSize;
    m_pGallery->setIconSize(picture);
    const QSize item = GetIconSize();
    // As wide as the widest label (up to two pictures; longer names end in an ellipsis).
    const int labelWidth = std::min(m_nWidestLabel, 2 * kPictureBox);
    const QSize cell(std::max({item.width(), picture.width(), labelWidth}) + 8, item.height() + 8);
    m_pGallery->setGridSize(cell);
    const int rows = std::max(1, (int(m_labels.size()) + kColumns - 1) / kColumns);
    m_pGallery->setMinimumSize(kColumns * cell.width() + 8, std::min(rows, 3) * cell.height() + 8);
}

void CSealListButton::measureLabels() {
    if (m_nWidestLabel != 0 || m_nTallestLabel != 0) return;
    // In the gallery's font, as the drop-down shows them.
    const QFontMetrics metrics(m_pGallery->font());
    for (const QString& label : m_labels) {
        m_nWidestLabel = std::max(m_nWidestLabel, metrics.horizontalAdvance(label));
        m_nTallestLabel = std::max(m_nTallestLabel, metrics.height());
    }
    m_nWidestLabel =
        std::max(m_nWidestLabel, metrics.horizontalAdvance(GroupCaption()) - m_pictureSize.width());
}

void CSealListButton::OnShowPopupMenu() {
    Clear();
    readSeals(false);
    measureLabels();
    rebuildItems();
}

void CSealListButton::Clear() {
    m_pGallery->clear();
    m_labels.clear();
    m_pictures.clear();
    m_pictureSize = QSize(0, 0);
    m_nWidestLabel = m_nTallestLabel = 0;
}

QSize CSealListButton::GetIconSize() const {
    QSize size = m_pictureSize;
    if (m_pictures.empty()) {
        const double scale = devicePixelRatioF();
        size = QSize(int(16 * scale + 0.5), int(16 * scale + 0.5));
    }
    size.setHeight(size.height() + m_nTallestLabel + 2);
    return size;
}

void CSealListButton::CopyFrom(const CSealListButton& other) {
    m_pictures = other.m_pictures;
    m_pictureSize = other.m_pictureSize;
    m_labels = other.m_labels;
    m_nMarginHorz = other.m_nMarginHorz;
    m_nMarginVert = other.m_nMarginVert;
    m_nWidestLabel = other.m_nWidestLabel;
    m_nTallestLabel = other.m_nTallestLabel;
    rebuildItems();
}

void CSealListButton::PickItem(int index) {
    if (index < 0 || index >= m_labels.size()) return;
    m_nLastSelected = index;
    m_pMenu->hide();
    if (m_command) m_command(m_id);
}

}  // namespace ribbon
}  // namespace viewer
}  // namespace kolta
