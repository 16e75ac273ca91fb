#include "CXcrewDialog.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

#include "AssemblyCmdHelpers.h"
#include "AssemblyOpsCmd.h"
#include "CAnimationAPI.h"
#include "CGraphOperation.h"
#include "CRestriction.h"
#include "CStringTable.h"
#include "CTransformEdit.h"
#include "CXcrewCmd.h"
#include "HBhvBehaviorManager.h"
#include "IsNumberString.h"
#include "Mox_Platform.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"

using kolta::platform::Text;

using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::HBhvBehaviorManager;
using NS_AnimEngine::HPoint;
using NS_AnimEngine::HQuat;

using assemblyops::PlcPath;

namespace {

constexpr int kWholeParts = 1;
constexpr int kElements = 376;
constexpr double kMaxTranslation = 1.0e9;
constexpr double kMaxTurns = 30;

bool IsComponent(SoNode* node) {
    return node && node->isOfType(SoKAF_ComponentKit::getClassTypeId());
}

std::string NameOf(const SoPath* path) {
    std::wstring name;
    SoNode* tail = kafFullTail(path);
    if (IsComponent(tail)) static_cast<SoKAF_ComponentKit*>(tail)->getKAFName(name);
    return Mox_Platform::WStringToString(name);
}

SbBox3f BoxOf(const std::vector<SoPath*>& paths, View3DInventorViewer* viewer) {
    SoGetBoundingBoxAction action(viewer ? viewer->getViewportRegion() : SbViewportRegion());
    SbBox3f box;
    for (SoPath* path : paths) {
        action.apply(path);
        box.extendBy(action.getBoundingBox());
    }
    return box;
}

HPoint Position(const SbMatrix& placement) {
    SbVec3f t, s;
    SbRotation r, so;
    placement.getTransform(t, r, s, so);
    for (int c = 0; c < 3; ++c)
        if (s[c] != 0) t[c] /= s[c];
    return HPoint(t[0], t[1], t[2]);
}

HQuat Rotation(const SbMatrix& placement) {
    SbVec3f t, s;
    SbRotation r, so;
    placement.getTransform(t, r, s, so);
    return assemblyops::ToQuat(r);
}

// The recorder settings a recording changes, put back when it ends.
struct RecorderSettings {
    explicit RecorderSettings(CAnimationAPI* recorder)
        : recorder(recorder),
          spacing(recorder->m_iAutoKeyFrameLength),
          recMode(recorder->m_bRecMode),
          keyFlag(recorder->m_bKeyFlag) {}
    ~RecorderSettings() {
        recorder->m_iAutoKeyFrameLength = spacing;
        recorder->m_bRecMode = recMode;
        recorder->m_bKeyFlag = keyFlag;
    }
    CAnimationAPI* recorder;
    int spacing;
    bool recMode, keyFlag;
};

}  // namespace

_xcrewInsInfo::~_xcrewInsInfo() {
    for (SoPath* path : paths) path->unref();
}

int CXcrewDialog::StepCount(double turns) {
    return static_cast<int>(2 * std::fabs(turns) + 1);
}

int CXcrewDialog::StepSpacing(int spacing, int steps) {
    return std::max(steps > 0 ? spacing / steps : spacing, 5);
}

const wchar_t* CXcrewDialog::ReadAmounts(const std::wstring& translation, const std::wstring& turns,
                                         double& distance, double& turnCount) {
    if (!IsNumberString(translation) || !IsNumberString(turns))
        return Text(L"平移量和旋转量必须是实数！", L"The distance and the turns must be numbers!");
    auto read = [](const std::wstring& text) {
        // QString reads numbers in the C locale.
        return QString::fromStdWString(text).toDouble();
    };
    distance = read(translation);
    turnCount = read(turns);
    if (std::fabs(distance) > kMaxTranslation)
        return Text(L"平移量必须小于1.0e9", L"The distance must be less than 1.0e9.");
    if (std::fabs(turnCount) > kMaxTurns)
        return Text(L"旋转量必须小于等于30", L"The turns cannot be more than 30.");
    return nullptr;
}

SbMatrix CXcrewDialog::StepWorld(const SbMatrix& startWorld, const SbVec3f& centre, const SbVec3f& axis,
                                 float distance, float angle) {
    SbMatrix moved = startWorld;
    CRestriction::RotateAbout(moved, centre, SbRotation(axis, angle));
    CRestriction::ApplyTranslation(moved, axis * distance);
    return moved;
}

SbMatrix CXcrewDialog::StepPlacement(const SbMatrix& moved, const SbMatrix& startPlacement,
                                     const SbMatrix& startWorld) {
    SbMatrix parent = startPlacement.inverse();
    parent.multRight(startWorld);
    SbMatrix placement = moved;
    placement.multRight(parent.inverse());
    return placement;
}

CXcrewDialog::CXcrewDialog(View3DInventorViewer* viewer, CXcrewCmd* command, QWidget* parent)
    : QDialog(parent), m_viewer(viewer), m_command(command), m_doc(CGraphOperation::m_pActiveMainDocKit) {
    setWindowTitle(Text("旋开", "Unscrew"));
    setModal(false);
    m_editor = new CTransformEdit(viewer, m_doc ? m_doc->getMoxDocManager() : nullptr);
    m_recorder = CAnimationAPI::GetInstance(nullptr, nullptr);
    m_preview = new HBhvBehaviorManager(10);
    m_preview->Reference();
    if (HBhvBehaviorManager* current = m_recorder->GetCurBehaviorManager())
        m_preview->SetAnimationPlayFun(current->GetAnimationPlayFun());

    auto* grid = new QGridLayout(this);
    auto* toolbar = new QToolBar(this);
    // Text buttons: the row is as wide as they need.
    toolbar->setFixedHeight(27);
    m_add = toolbar->addAction(Text("添加", "Add"));
    m_coupledAdd = toolbar->addAction(Text("耦合添加", "Add coupled"));
    m_remove = toolbar->addAction(Text("删除选中", "Remove selected"));
    m_add->setToolTip(Text("添加", "Add"));
    m_coupledAdd->setToolTip(Text("耦合添加", "Add coupled"));
    m_remove->setToolTip(Text("删除选中", "Remove selected"));
    grid->addWidget(toolbar, 0, 0, 1, 3);
    m_list = new QTreeWidget(this);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({Text("序号", "No."), Text("实例名称", "Instance")});
    m_list->setColumnWidth(0, 40);
    m_list->setColumnWidth(1, 180);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->addWidget(m_list, 1, 0, 1, 3);
    int row = 2;
    grid->addWidget(new QLabel(Text("方向：", "Direction:"), this), row, 0);
    m_axisList = new QComboBox(this);
    m_axisList->addItems({Text("X 轴", "X axis"), Text("Y 轴", "Y axis"), Text("Z 轴", "Z axis"),
                          Text("参照要素", "Reference element")});
    grid->addWidget(m_axisList, row, 1);
    m_reverse = new QCheckBox(Text("反向", "Reverse"), this);
    grid->addWidget(m_reverse, row++, 2);
    grid->addWidget(new QLabel(Text("参照：", "Reference:"), this), row, 0);
    m_referenceList = new QComboBox(this);
    m_referenceList->addItems({Text("全局", "Global"), Text("零件", "Part")});
    grid->addWidget(m_referenceList, row++, 1, 1, 2);
    grid->addWidget(new QLabel(Text("平移量：", "Distance:"), this), row, 0);
    m_translation = new QLineEdit(QStringLiteral("0.0"), this);
    grid->addWidget(m_translation, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm"), this), row++, 2);
    grid->addWidget(new QLabel(Text("旋转量：", "Turns:"), this), row, 0);
    m_turns = new QLineEdit(QStringLiteral("1.0"), this);
    grid->addWidget(m_turns, row, 1);
    grid->addWidget(new QLabel(Text("圈", "turns"), this), row++, 2);
    m_fade = new QCheckBox(Text("旋开后淡出", "Fade out after unscrewing"), this);
    m_fade->setChecked(true);
    grid->addWidget(m_fade, row, 0, 1, 2);
    m_autoPreview = new QCheckBox(Text("自动预览", "Auto preview"), this);
    m_autoPreview->setChecked(true);
    grid->addWidget(m_autoPreview, row++, 2);
    auto* buttons = new QHBoxLayout;
    m_previewButton = new QPushButton(Text("预览", "Preview"), this);
    m_ok = new QPushButton(Text("确定", "OK"), this);
    auto* cancel = new QPushButton(Text("取消", "Cancel"), this);
    for (QPushButton* button : {m_previewButton, m_ok, cancel}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    m_ok->setEnabled(false);
    grid->addLayout(buttons, row, 0, 1, 3);

    m_translation->installEventFilter(this);
    m_turns->installEventFilter(this);
    connect(m_add, &QAction::triggered, this, [this] { AddGroups(false); });
    connect(m_coupledAdd, &QAction::triggered, this, [this] { AddGroups(true); });
    connect(m_remove, &QAction::triggered, this, [this] { RemoveSelectedRows(); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_remove->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(m_axisList, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { OnAxisChanged(i); });
    connect(m_referenceList, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { OnReferenceChanged(i); });
    connect(m_reverse, &QCheckBox::clicked, this, [this] { AutoPreview(); });
    connect(m_autoPreview, &QCheckBox::clicked, this, [this] { AutoPreview(); });
    connect(m_previewButton, &QPushButton::clicked, this, [this] { Preview(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { Accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { Cancel(); });

    m_remove->setEnabled(false);
    RefreshList();
    UpdateToolbar(true);
    adjustSize();
}

CXcrewDialog::~CXcrewDialog() {
    FreeGroups();
    if (m_preview) {
        m_preview->Stop();
        m_preview->Release();
    }
    delete m_editor;
}

void CXcrewDialog::FreeGroups() {
    for (_xcrewInsInfo* group : m_groups) delete group;
    m_groups.clear();
}

void CXcrewDialog::SetFilter(int type) {
    if (m_doc)
        if (SoKAF_State* state = m_doc->getKAFState()) state->setSelectionFilterType(type);
}

std::vector<SoPath*> CXcrewDialog::Candidates() const {
    std::vector<SoPath*> out;
    if (!m_doc) return out;
    SoKAF_ComponentKit* root = CGraphOperation::GetRootInsNode(m_doc);
    for (int i = 0; i < m_doc->getNumSelected(); ++i) {
        SoPath* path = m_doc->getPath(i);
        SoNode* tail = kafFullTail(path);
        if (!IsComponent(tail) || tail == root) continue;
        const std::string plc = PlcPath(path);
        bool held = false;
        for (const _xcrewInsInfo* group : m_groups)
            for (const SoPath* p : group->paths) held = held || PlcPath(p) == plc;
        if (!held) out.push_back(path);
    }
    return out;
}

void CXcrewDialog::UpdateToolbar(bool check) {
    const std::vector<SoPath*> candidates = Candidates();
    const int selected = m_doc ? m_doc->getNumSelected() : 0;
    m_add->setEnabled(!candidates.empty());
    m_coupledAdd->setEnabled(candidates.size() >= 2 && static_cast<int>(candidates.size()) == selected);
    if (!check || candidates.empty()) return;
    if (BoxOf(candidates, m_viewer).isEmpty()) {
        m_add->setEnabled(false);
        m_coupledAdd->setEnabled(false);
        m_doc->deselectAll(1);
        assemblyops::ShowMessage(Text(L"所选模型无效!", L"The selected parts are not valid!"));
    }
}

void CXcrewDialog::AddGroups(bool coupled) {
    const std::vector<SoPath*> candidates = Candidates();
    if (candidates.empty()) return;
    auto add = [this](_xcrewInsInfo& group, SoPath* path) {
        SbMatrix world, placement;
        CGraphOperation::GetInsMatrixBySoPath(m_doc, path, world, true, true);
        CGraphOperation::GetInsMatrixBySoPath(m_doc, path, placement, false, true);
        SoPath* copy = path->copy();
        copy->ref();
        group.paths.push_back(copy);
        group.startWorld.push_back(world);
        group.startPlacement.push_back(placement);
        group.resultPlacement.push_back(placement);
    };
    if (coupled) {
        auto* group = new _xcrewInsInfo;
        group->coupled = 1;
        for (SoPath* path : candidates) add(*group, path);
        m_groups.push_back(group);
    } else {
        for (SoPath* path : candidates) {
            auto* group = new _xcrewInsInfo;
            add(*group, path);
            m_groups.push_back(group);
        }
    }
    RefreshList();
    if (m_autoPreview->isChecked()) Preview();
    m_add->setEnabled(false);
    m_coupledAdd->setEnabled(false);
}

void CXcrewDialog::RemoveSelectedRows() {
    m_preview->Rewind();
    std::vector<_xcrewInsInfo*> kept;
    for (int i = 0; i < static_cast<int>(m_groups.size()); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item && item->isSelected())
            delete m_groups[static_cast<std::size_t>(i)];
        else
            kept.push_back(m_groups[static_cast<std::size_t>(i)]);
    }
    m_groups = kept;
    UpdateToolbar(true);
    RefreshList();
    if (m_autoPreview->isChecked()) Preview();
}

void CXcrewDialog::RefreshList() {
    // The default translation: the longest group diagonal.
    m_preview->Rewind();
    float longest = 0;
    for (std::size_t i = 0; i < m_groups.size();) {
        const SbBox3f box = BoxOf(m_groups[i]->paths, m_viewer);
        if (box.isEmpty()) {
            delete m_groups[i];
            m_groups.erase(m_groups.begin() + static_cast<std::ptrdiff_t>(i));
            longest = 0;
            continue;
        }
        SbVec3f low, high;
        box.getBounds(low, high);
        longest = std::max(longest, (high - low).length());
        ++i;
    }
    m_translation->setText(QString::asprintf("%.2f", double(longest)));
    m_list->clear();
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        QStringList names;
        for (const SoPath* path : m_groups[i]->paths) names << QString::fromStdString(NameOf(path));
        m_list->addTopLevelItem(
            new QTreeWidgetItem({QString::number(i + 1), names.join(QStringLiteral(","))}));
    }
    m_previewButton->setEnabled(!m_groups.empty());
    m_ok->setEnabled(!m_groups.empty());
}

void CXcrewDialog::OnAxisChanged(int index) {
    m_axisIndex = index;
    if (index == AxisElement) {
        m_referenceList->clear();
        m_referenceList->addItem(Text("请选择参照要素", "Pick a reference element"));
        m_referencePicked = 0;
        SetFilter(kElements);
    } else {
        if (m_previousAxis == AxisElement) {
            m_referenceList->clear();
            m_referenceList->addItems({Text("全局", "Global"), Text("零件", "Part")});
            m_referenceFrame = 0;
            SetFilter(kWholeParts);
        }
        m_axis = SbVec3f(index == AxisX, index == AxisY, index == AxisZ);
        AutoPreview();
    }
    m_previousAxis = index;
}

void CXcrewDialog::OnReferenceChanged(int index) {
    if (m_axisIndex < AxisElement) {
        m_referenceFrame = index == 1 ? 1 : 0;
        AutoPreview();
    } else if (index != 0) {
        AutoPreview();
    } else {
        SetFilter(kElements);
    }
}

void CXcrewDialog::ElementPicked(const SbVec3f& axis, const QString& label) {
    m_axis = axis;
    m_referencePicked = 1;
    AutoPreview();
    while (m_referenceList->count() > 1) m_referenceList->removeItem(1);
    m_referenceList->addItem(label);
    m_referenceList->setCurrentIndex(1);
    SetFilter(kWholeParts);
}

void CXcrewDialog::AutoPreview() {
    if (m_autoPreview->isChecked()) Preview();
}

SbVec3f CXcrewDialog::GroupAxis(const _xcrewInsInfo& group, std::size_t j) const {
    SbVec3f axis = m_axis;
    if (m_axisIndex < AxisElement && m_referenceFrame == 1 && !group.coupled) {
        // The part's own axis.
        group.startWorld[j].multDirMatrix(m_axis, axis);
    }
    if (axis.length() > 0) axis.normalize();
    return m_reverse->isChecked() ? -axis : axis;
}

bool CXcrewDialog::Record(HBhvBehaviorManager* manager) {
    if (!manager || !m_recorder) return false;
    if (m_axisIndex == AxisElement && !m_referencePicked) {
        assemblyops::ShowMessage(Text(L"请选择参照要素！", L"Pick a reference element!"));
        return false;
    }
    double distance = 0, turns = 0;
    if (const wchar_t* refusal = ReadAmounts(m_translation->text().toStdWString(),
                                             m_turns->text().toStdWString(), distance, turns)) {
        assemblyops::ShowMessage(refusal);
        return false;
    }
    const int steps = StepCount(turns);
    std::vector<std::string> targets, names;
    {
        RecorderSettings keep(m_recorder);
        m_recorder->m_iAutoKeyFrameLength = StepSpacing(keep.spacing, steps);
        m_recorder->m_bRecMode = true;
        m_recorder->m_bKeyFlag = true;

        std::vector<HPoint> pivots, positions;
        std::vector<HQuat> rotations;
        std::vector<SbVec3f> centres;  // world centre per path
        for (_xcrewInsInfo* group : m_groups)
            for (std::size_t j = 0; j < group->paths.size(); ++j) {
                SoPath* path = group->paths[j];
                CGraphOperation::SetInsMatrixBySoPath(m_doc, path, group->startPlacement[j], true);
                CGraphOperation::SetVisibilityByPlcPath(m_doc, PlcPath(path), "", 1);
            }
        for (_xcrewInsInfo* group : m_groups) {
            const SbBox3f whole = BoxOf(group->paths, m_viewer);
            for (std::size_t j = 0; j < group->paths.size(); ++j) {
                SoPath* path = group->paths[j];
                const SbVec3f centre =
                    group->coupled ? whole.getCenter() : BoxOf({path}, m_viewer).getCenter();
                centres.push_back(centre);
                std::string target;
                CAnimationAPI::ConvertPlcPathToAEPlcPath(PlcPath(path), target, 16);
                targets.push_back(target);
                names.push_back(NameOf(path));
                SbVec3f own;
                group->startWorld[j].inverse().multVecMatrix(centre, own);
                pivots.emplace_back(own[0], own[1], own[2]);
                positions.push_back(Position(group->startPlacement[j]));
                rotations.push_back(Rotation(group->startPlacement[j]));
            }
        }
        m_recorder->RecInsPosRot(targets, names, positions, rotations, pivots, true, false, manager);
        for (int k = 1; k <= steps; ++k) {
            positions.clear();
            rotations.clear();
            const float d = static_cast<float>(k * distance / steps);
            const float angle = static_cast<float>(2 * M_PI * k * turns / steps);
            std::size_t at = 0;
            for (_xcrewInsInfo* group : m_groups)
                for (std::size_t j = 0; j < group->paths.size(); ++j, ++at) {
                    const SbMatrix moved =
                        StepWorld(group->startWorld[j], centres[at], GroupAxis(*group, j), d, angle);
                    group->resultPlacement[j] =
                        StepPlacement(moved, group->startPlacement[j], group->startWorld[j]);
                    positions.push_back(Position(group->resultPlacement[j]));
                    rotations.push_back(Rotation(group->resultPlacement[j]));
                }
            m_recorder->RecInsPosRot(targets, names, positions, rotations, pivots, true, false, manager);
        }
    }  // the recorder's spacing and switches are back before the fade-out
    if (m_fade->isChecked()) m_recorder->RecVisibleFade(targets, names, 0, false, manager);
    return true;
}

void CXcrewDialog::Preview(bool rewind) {
    if (rewind) m_preview->Rewind();
    m_preview->DeleteAllAnimations();
    if (Record(m_preview)) m_preview->Continue();
}

void CXcrewDialog::Accept() {
    m_preview->Rewind();
    if (HBhvBehaviorManager* current = m_recorder->GetCurBehaviorManager()) {
        if (Record(current)) {
            m_recorder->UpdateKeyEditor();
            current->ScheduleAllAnimations(false);
            current->ExecuteAnimations(current->GetCurrentTick(), 0);
        }
    }
    if (m_doc)
        for (_xcrewInsInfo* group : m_groups)
            for (SoPath* path : group->paths) m_doc->select(path);
    FreeGroups();
    hide();
    EndCommand();
}

void CXcrewDialog::Cancel() {
    m_preview->Rewind();
    FreeGroups();
    hide();
    EndCommand();
}

void CXcrewDialog::EndCommand() {
    if (m_command) m_command->SendMessage(assemblyops::kFinishCmd);
}

bool CXcrewDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            (watched == m_translation || watched == m_turns)) {
            if (m_autoPreview->isChecked()) Preview(false);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CXcrewDialog::keyPressEvent(QKeyEvent* event) {
    // Enter never closes the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

void CXcrewDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    Cancel();
}
