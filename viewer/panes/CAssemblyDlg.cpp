#include "CAssemblyDlg.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>

#include "CAssemblyTreeSync.h"
#include "CDragTreeCtrl.h"
#include "CFileDialogs.h"
#include "CStringTable.h"
#include "KoltaPrompt.h"
#include "MessageIds.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "doc/SoKAF_DocElementKit.h"
#include "doc/SoKAF_MainDoc.h"

namespace {

using kolta::platform::Text;

}  // namespace

CAssemblyDlg::CAssemblyDlg(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* config, QWidget* parent)
    : QWidget(parent), m_pConfig(config) {
    setObjectName(QStringLiteral("assemblyPane"));
    m_pTree = new CDragTreeCtrl(this);
    m_pTree->setObjectName(QStringLiteral("assemblyTree"));
    m_pEdit = new QLineEdit(this);
    m_pEdit->setObjectName(QStringLiteral("assemblySearchEdit"));
    m_pButton = new QPushButton(Text(62901), this);
    m_pButton->setObjectName(QStringLiteral("assemblySearchButton"));
    m_pSync = std::make_unique<CAssemblyTreeSync>(this);
    m_pTree->SetDragEnable(config && config->bdrag());
    m_pTree->onClick = [this](QTreeWidgetItem* item, CDragTreeCtrl::HitPart part, Qt::MouseButton button) {
        OnTreeClick(item, part, button);
    };
    m_pTree->onDoubleClick = [this](QTreeWidgetItem*) {
        if (m_hView) PostMessage(m_hView, WM_VIEW_FIT_SELECTION, 0, 0);
    };
    m_pTree->onDrop = [this] { m_pSync->DropDragged(); };
    QObject::connect(m_pButton, &QPushButton::clicked, [this] { Search(); });
    m_pEdit->installEventFilter(this);
    m_pTree->installEventFilter(this);
    m_pButton->installEventFilter(this);

    m_target.CreateTarget(nullptr, IDD);
    for (UINT message : {WM_USER + 115, WM_USER + 116, WM_USER + 122})
        m_target.OnMessage(message, [](WPARAM, LPARAM) -> LRESULT { return 1; });
    for (UINT id : {UINT(ID_ISOLATE), UINT(ID_SAVE_AS), UINT(ID_INSERT), UINT(ID_DELETE)})
        m_target.OnCommand(id, [this, id](WPARAM, LPARAM) -> LRESULT {
            OnCommand(id);
            return 0;
        });
    resize(260, 400);
}

CAssemblyDlg::~CAssemblyDlg() {
    // The companion detaches from the scene before the tree goes.
    m_pSync.reset();
}

void CAssemblyDlg::RebuildTree(SoKAF_MainDoc* doc) {
    m_pSync->Rebuild(doc);
    m_searchText.clear();
    m_nSearchPos = 0;
}

bool CAssemblyDlg::IsSubPartOpen() const {
    return m_pSync->GetTopItem() != m_pSync->GetRootItem();
}

int CAssemblyDlg::WarnIfNoAssembly() {
    if (m_pSync->GetRootItem()) return 0;
    KoltaMessageBox(62907, MB_OK);
    return 1;
}

void CAssemblyDlg::SetItemCheckByPath(const std::wstring& path, bool visible) {
    SoKAF_MainDoc* doc = m_pSync->GetDocument();
    if (!doc || !doc->getTopPrototype()) return;
    const std::string narrow(path.begin(), path.end());
    SoPath* scenePath = new SoPath;
    scenePath->ref();
    if (ScnStoreTools::StrPathToSoPath(doc, narrow, *scenePath) == 0 && kafFullLength(scenePath) > 0) {
        if (QTreeWidgetItem* item = m_pSync->FindInstanceItem(scenePath)) {
            m_pSync->CheckChange(item, visible);
            m_pSync->SetDescendantsVisible(item, visible, false);
        }
    }
    scenePath->unref();
}

void CAssemblyDlg::AddElementKitAtPath(const std::wstring& path, SoKAF_DocElementKit* kit) {
    std::wstring rest = path;
    if (rest.size() > 5 && rest.compare(0, 4, L"PATH") == 0)
        rest = rest.substr(std::min<size_t>(7, rest.size()));
    // Only the top itself goes below the root; a one-digit placement id is an instance.
    if (rest.empty() || rest == L"0") {
        m_pSync->AddElementKit(m_pSync->GetRootItem(), kit);
        return;
    }
    SoKAF_MainDoc* doc = m_pSync->GetDocument();
    if (!doc) return;
    SoPath* scenePath = new SoPath;
    scenePath->ref();
    if (ScnStoreTools::StrPathToSoPath(doc, std::string(rest.begin(), rest.end()), *scenePath) == 0 &&
        kafFullLength(scenePath) > 0)
        if (QTreeWidgetItem* item = m_pSync->FindInstanceItem(scenePath)) m_pSync->AddElementKit(item, kit);
    scenePath->unref();
}

void CAssemblyDlg::RemoveElementKit(SoKAF_DocElementKit* kit) {
    m_pSync->ForgetInstance(kit);
}

void CAssemblyDlg::InsertModelFile(const std::wstring& file, bool atRoot) {
    m_pSync->InsertModelFile(file, atRoot);
    RebuildTree(m_pSync->GetDocument());
    RenderView();
}

void CAssemblyDlg::RenderView() {
    if (SoKAF_MainDoc* doc = m_pSync->GetDocument()) doc->touch();
}

void CAssemblyDlg::Search() {
    const std::wstring text = m_pEdit->text().toStdWString();
    if (text.empty()) {
        KoltaMessageBox(62916, MB_OK);
        return;
    }
    m_pTree->SelectAll(false);
    QTreeWidgetItem* root = m_pSync->GetRootItem();
    if (!root) return;
    const QString needle = QString::fromStdWString(text).toLower();
    std::vector<QTreeWidgetItem*> matches;
    auto collect = [&] {
        std::vector<QTreeWidgetItem*> stack;
        for (int i = root->childCount() - 1; i >= 0; --i) stack.push_back(root->child(i));
        while (!stack.empty()) {
            QTreeWidgetItem* item = stack.back();
            stack.pop_back();
            if (item->text(0).toLower().contains(needle)) matches.push_back(item);
            for (int i = item->childCount() - 1; i >= 0; --i) stack.push_back(item->child(i));
        }
    };
    auto reveal = [this](QTreeWidgetItem* item) {
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
        item->setExpanded(true);
        m_pTree->scrollToItem(item);
        item->setSelected(true);
    };
    if (m_pConfig && m_pConfig->bsearchallhighlight()) {
        collect();
        for (QTreeWidgetItem* item : matches) reveal(item);
        m_pSync->SelectToScene();
        m_searchText.clear();
        return;
    }
    if (QString::fromStdWString(text).compare(QString::fromStdWString(m_searchText), Qt::CaseInsensitive) !=
        0) {
        m_searchText = text;
        m_nSearchPos = 0;
        m_pSync->ClearResults();
    }
    if (m_nSearchPos == 0 && m_pSync->GetNumResults() == 0) {
        collect();
        for (QTreeWidgetItem* item : matches) m_pSync->AddResult(item);
    }
    if (m_nSearchPos < m_pSync->GetNumResults()) {
        if (QTreeWidgetItem* item = m_pSync->GetResult(m_nSearchPos)) {
            reveal(item);
            m_pTree->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            m_pSync->SelectToScene();
        }
        ++m_nSearchPos;
    }
    if (m_nSearchPos >= m_pSync->GetNumResults()) m_nSearchPos = 0;
}

void CAssemblyDlg::OnTreeClick(QTreeWidgetItem* item, int part, Qt::MouseButton button) {
    CAssemblyTreeSync& sync = *m_pSync;
    if (!sync.GetDocument()) return;
    if (button == Qt::RightButton) {
        if (item && part == CDragTreeCtrl::HitLabel) {
            if (!item->isSelected()) {
                m_pTree->clearSelection();
                item->setSelected(true);
            }
            sync.SelectToScene();
            ShowContextMenu(item);
        }
        return;
    }
    if (button != Qt::LeftButton) return;
    switch (part) {
        case CDragTreeCtrl::HitCheckBox:
            sync.OnCheckBoxClick(item);
            break;
        case CDragTreeCtrl::HitLabel:
            sync.SelectToScene();
            break;
        case CDragTreeCtrl::HitButton:
            break;
        default:
            sync.OnEmptyClick();
            break;
    }
}

bool CAssemblyDlg::UserParamOff(const char* name) const {
    if (!m_pConfig) return false;
    for (const auto& param : m_pConfig->userconfig())
        if (param.configname() == name && param.has_boolvalue() && !param.boolvalue()) return true;
    return false;
}

std::vector<UINT> CAssemblyDlg::MenuCommands(QTreeWidgetItem* item) const {
    if (!CAssemblyTreeSync::IsComponentItem(item)) return {};
    const bool root = !CAssemblyTreeSync::IsInstanceItem(item);
    std::vector<UINT> commands;
    if (!root && !UserParamOff("Open") && !(isEmbedded && isEmbedded())) commands.push_back(ID_ISOLATE);
    commands.push_back(ID_SAVE_AS);
    if (!UserParamOff("Insert")) commands.push_back(ID_INSERT);
    if (!root && !UserParamOff("Delete")) commands.push_back(ID_DELETE);
    return commands;
}

void CAssemblyDlg::ShowContextMenu(QTreeWidgetItem* item) {
    const std::vector<UINT> commands = MenuCommands(item);
    if (commands.empty()) return;
    QMenu menu(this);
    for (UINT id : commands) {
        // Save As has the save dialog's title, "另存为...".
        const UINT textId = id == ID_ISOLATE  ? 63135
                            : id == ID_INSERT ? 63009
                            : id == ID_DELETE ? 63010
                                              : 62103;
        QAction* action = menu.addAction(Text(textId));
        QObject::connect(action, &QAction::triggered, [this, id] { OnCommand(id); });
    }
    menu.exec(QCursor::pos());
}

void CAssemblyDlg::OnCommand(UINT id) {
    switch (id) {
        case ID_ISOLATE: {
            if (m_hMainFrame) SendMessage(m_hMainFrame, WM_FRAME_END_COMMANDS, 0, 0);
            QTreeWidgetItem* focused = m_pTree->currentItem();
            if (!focused) {
                const auto selected = m_pTree->GetSelectedInOrder();
                if (!selected.empty()) focused = selected.front();
            }
            m_pSync->Isolate(focused);
            RenderView();
            break;
        }
        case ID_SAVE_AS:
            if (m_hMainFrame) PostMessage(m_hMainFrame, WM_COMMAND, ID_SAVE_SELECTION_AS, 0);
            break;
        case ID_INSERT: {
            const std::wstring file = chooseInsertFile ? chooseInsertFile() : ChooseInsertFile();
            if (!file.empty()) InsertModelFile(file, false);
            break;
        }
        case ID_DELETE: {
            if (hasAnimations && hasAnimations() && KoltaMessageBox(62914, MB_YESNO) == IDNO) return;
            const auto selected = m_pTree->GetSelectedInOrder();
            m_pSync->DeleteSelectedInstances();
            if (SoKAF_MainDoc* doc = m_pSync->GetDocument()) doc->deselectAll(TRUE);
            if (QTreeWidgetItem* first =
                    m_pTree->GetSelectedInOrder().empty() ? nullptr : m_pTree->GetSelectedInOrder().front())
                first->setSelected(false);
            RenderView();
            break;
        }
        default:
            break;
    }
}

std::wstring CAssemblyDlg::ChooseInsertFile() {
    QFileDialog dialog(this, Text(62912));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(FileFiltersFromText(Text(62911)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::wstring();
    return dialog.selectedFiles().front().toStdWString();
}

void CAssemblyDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int cx = event->size().width(), cy = event->size().height();
    const int editHeight = m_pEdit->sizeHint().height();
    const QSize button = m_pButton->sizeHint();
    const int treeHeight = std::max(0, cy - std::max(editHeight, button.height()));
    m_pTree->setGeometry(0, 0, cx, treeHeight);
    m_pEdit->setGeometry(0, treeHeight, std::max(0, cx - button.width()), editHeight);
    m_pButton->setGeometry(cx - button.width(), treeHeight, button.width(), button.height());
}

bool CAssemblyDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && watched == m_pEdit) {
            Search();
            return true;
        }
        // Space stays a character in the search box, so that names with blanks can be found.
        if (enter || key == Qt::Key_Escape || (key == Qt::Key_Space && watched != m_pEdit)) return true;
    }
    return QWidget::eventFilter(watched, event);
}
