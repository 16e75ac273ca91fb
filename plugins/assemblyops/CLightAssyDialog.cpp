#include "CLightAssyDialog.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "AssemblyCmdHelpers.h"
#include "AssemblyOffsets.h"
#include "AssemblyOpsCmd.h"
#include "CGraphOperation.h"
#include "CLightAssemblyOps.h"
#include "CStringTable.h"
#include "Mox_GeometryAttribute.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "geometry/SoAxisCross.h"
#include "geometry/SoKAF_EdgeSetKit.h"
#include "geometry/SoKAF_FaceSetKit.h"

using kolta::platform::Text;

namespace {

constexpr int kWholeParts = 1;
constexpr int kFaces = 16;
constexpr int kAxes = 368;

using assemblyops::IsInstanceKit;

std::wstring WidePlcPath(const SoPath* path) {
    return assemblyops::AnsiToWide(assemblyops::PlcPath(path));
}

std::wstring NameOf(SoNode* node) {
    std::wstring name;
    if (node && node->isOfType(SoKAF_DocElementKit::getClassTypeId()))
        static_cast<SoKAF_DocElementKit*>(node)->getKAFName(name);
    return name;
}

// The deepest face-set or edge-set kit on the path, with its entity detail in the pick.
KAF_FULL_PATH_ACCESS const SoKAF_EntityDetail* PickedEntity(const SoPickedPoint* pick) {
    const SoFullPath* path = kafAsFull(pick->getPath());
    for (int i = path->getLength() - 1; i >= 0; --i) {
        SoNode* node = path->getNode(i);
        if (!node->isOfType(SoKAF_FaceSetKit::getClassTypeId()) &&
            !node->isOfType(SoKAF_EdgeSetKit::getClassTypeId()))
            continue;
        const SoDetail* detail = pick->getDetail(node);
        return detail && detail->isOfType(SoKAF_EntityDetail::getClassTypeId())
                   ? static_cast<const SoKAF_EntityDetail*>(detail)
                   : nullptr;
    }
    return nullptr;
}

}  // namespace

CLightAssyDialog::CLightAssyDialog(View3DInventorViewer* viewer, CLightAssemblyOps* command, QWidget* parent)
    : QDialog(parent),
      m_viewer(viewer),
      m_command(command),
      m_doc(CGraphOperation::m_pActiveMainDocKit),
      m_manager(m_doc ? m_doc->getMoxDocManager() : nullptr) {
    setWindowTitle(Text("装配", "Assemble"));
    setModal(false);
    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel(Text("装配方式", "Method"), this), row, 0);
    m_methodList = new QComboBox(this);
    m_methodList->addItems({Text("按坐标系装配", "By coordinate systems"), Text("按轴对齐装配", "Align axes"),
                            Text("按面对齐装配", "Align faces")});
    grid->addWidget(m_methodList, row++, 1, 1, 3);
    auto* modes = new QHBoxLayout;
    m_modes[CRestriction::ModeMate] = new QRadioButton(Text("配对", "Mate"), this);
    m_modes[CRestriction::ModeOrient] = new QRadioButton(Text("定向", "Orient"), this);
    m_modes[CRestriction::ModeLocate] = new QRadioButton(Text("定位", "Locate"), this);
    for (int mode : {CRestriction::ModeMate, CRestriction::ModeOrient, CRestriction::ModeLocate}) {
        modes->addWidget(m_modes[mode]);
        connect(m_modes[mode], &QRadioButton::clicked, this, [this, mode] { OnModeChosen(mode); });
    }
    m_previewBox = new QCheckBox(Text("预览", "Preview"), this);
    m_reverseBox = new QCheckBox(Text("反转", "Flip"), this);
    modes->addWidget(m_previewBox);
    modes->addWidget(m_reverseBox);
    grid->addLayout(modes, row++, 0, 1, 4);
    auto pickRow = [&](const QString& label, QWidget* field, QPushButton*& button) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(field, row, 1, 1, 2);
        button = new QPushButton(Text("选择", "Select"), this);
        button->setCheckable(true);
        button->setAutoDefault(false);
        grid->addWidget(button, row++, 3);
    };
    m_instanceEdit = new QLineEdit(this);
    m_instanceEdit->setReadOnly(true);
    pickRow(Text("装配实例", "Instance"), m_instanceEdit, m_instanceButton);
    m_sourceList = new QComboBox(this);
    pickRow(Text("原始对象", "Source"), m_sourceList, m_sourceButton);
    m_targetList = new QComboBox(this);
    pickRow(Text("目标对象", "Target"), m_targetList, m_targetButton);
    const QString groups[] = {Text("位置偏移", "Position offset"), Text("角度偏移", "Angle offset")};
    // The spins beside the X, Y and Z edits of each group.
    const char* spinNames[] = {"1115", "1118", "1116", "1120", "1124", "1122"};
    for (int g = 0; g < 2; ++g) {
        auto* box = new QGroupBox(groups[g], this);
        auto* line = new QHBoxLayout(box);
        const char* axes[] = {"X", "Y", "Z"};
        for (int a = 0; a < 3; ++a) {
            const int i = g * 3 + a;
            line->addWidget(new QLabel(QString::fromLatin1(axes[a]), box));
            QLineEdit*& edit = m_offsets[i];
            edit = new QLineEdit(QStringLiteral("0.0"), box);
            edit->setToolTip(QStringLiteral("↑/↓"));
            edit->installEventFilter(this);
            line->addWidget(edit);
            m_spins[i] =
                assemblyops::UpDownArrows(box, spinNames[i], [this, i](int delta) { Spin(i, delta); });
            line->addWidget(m_spins[i]);
        }
        grid->addWidget(box, row++, 0, 1, 4);
    }
    auto* buttons = new QHBoxLayout;
    auto* apply = new QPushButton(Text("应用", "Apply"), this);
    auto* ok = new QPushButton(Text("确定", "OK"), this);
    auto* cancel = new QPushButton(Text("取消", "Cancel"), this);
    for (QPushButton* button : {apply, ok, cancel}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    grid->addLayout(buttons, row, 0, 1, 4);

    connect(m_methodList, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { OnMethodChanged(i); });
    connect(m_previewBox, &QCheckBox::clicked, this, [this](bool on) {
        m_preview = on ? 1 : 0;
        if (m_sourceFlag && m_targetFlag) {
            if (m_preview)
                ApplySolved();
            else
                ApplySaved();
            if (m_viewer) m_viewer->scheduleRedraw();
        }
    });
    connect(m_reverseBox, &QCheckBox::clicked, this, [this](bool on) {
        m_reverse = on ? 1 : 0;
        Recompute();
    });
    connect(m_instanceButton, &QPushButton::clicked, this, [this] { ChooseRole(RoleInstance); });
    connect(m_sourceButton, &QPushButton::clicked, this, [this] {
        ChooseRole(RoleSource);
        if (m_doc) m_doc->deselectAll(1);
        if (m_sourceCross) {
            RemoveCross(RoleSource);
            m_sourceFlag = 0;
            Recompute();
        }
    });
    connect(m_targetButton, &QPushButton::clicked, this, [this] {
        ChooseRole(RoleTarget);
        if (m_targetCross) {
            RemoveCross(RoleTarget);
            m_targetFlag = 0;
            ApplySaved();
        }
    });
    m_sourceList->installEventFilter(this);
    m_targetList->installEventFilter(this);
    connect(m_sourceList, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { OnSourceChosen(i); });
    connect(m_targetList, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { OnTargetChosen(i); });
    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    Reset();
    adjustSize();
}

CLightAssyDialog::~CLightAssyDialog() {
    RemoveCross(RoleSource);
    RemoveCross(RoleTarget);
    if (m_instancePath) m_instancePath->unref();
}

void CLightAssyDialog::ZeroOffsets() {
    for (QLineEdit* edit : m_offsets) edit->setText(QStringLiteral("0.0"));
}

void CLightAssyDialog::Reset() {
    m_sourceFlag = m_targetFlag = 0;
    m_sourceList->clear();
    m_targetList->clear();
    m_sourceList->addItem(Text("请选择...", "Select..."));
    m_targetList->addItem(Text("请选择...", "Select..."));
    if (m_method == CRestriction::KindFrame) {
        m_sourceList->addItem(Text("装配实例坐标系", "Instance coordinate system"));
        m_targetList->addItem(Text("全局坐标系", "Global coordinate system"));
    }
    m_sourceCandidates.clear();
    m_targetCandidates.clear();
    // No solve here: the placement applied last (by Apply, or the saved one) stays.
    SetMode(CRestriction::ModeMate);
    if (m_instancePath) m_instancePath->unref();
    m_instancePath = nullptr;
    m_instanceEdit->clear();
    m_saved = m_solved = m_parent = m_sourceFrame = m_targetFrame = SbMatrix::identity();
    ChooseRole(RoleSource);
    m_previewBox->setChecked(true);
    m_reverseBox->setChecked(false);
    m_preview = 1;
    m_reverse = 0;
    ZeroOffsets();
    RemoveCross(RoleSource);
    RemoveCross(RoleTarget);
    for (int i = 0; i < 6; ++i) EnableOffset(i, true);
    if (m_doc) m_doc->deselectAll(1);
}

void CLightAssyDialog::EnableOffset(int i, bool on) {
    m_offsets[i]->setEnabled(on);
    m_spins[i]->setEnabled(on);
}

void CLightAssyDialog::ChooseRole(int role) {
    m_role = role;
    m_instanceButton->setChecked(role == RoleInstance);
    m_sourceButton->setChecked(role == RoleSource);
    m_targetButton->setChecked(role == RoleTarget);
    ApplyFilter();
}

void CLightAssyDialog::ApplyFilter() {
    SoKAF_State* state = m_doc ? m_doc->getKAFState() : nullptr;
    if (!state) return;
    int filter = kWholeParts;
    if (m_role != RoleInstance && m_method == CRestriction::KindAxis) filter = kAxes;
    if (m_role != RoleInstance && m_method == CRestriction::KindFace) filter = kFaces;
    state->setSelectionFilterType(filter);
}

int CLightAssyDialog::MethodOfPick(const SoPickedPoint* pick) {
    const SoKAF_EntityDetail* detail = pick ? PickedEntity(pick) : nullptr;
    const Mox_GeometryAttribute* attribute = detail ? detail->getGeoAttrib() : nullptr;
    if (!attribute) return -1;
    switch (attribute->GetGeoAttrType()) {
        case MoxGeoAttrPlane:
            return CRestriction::KindFace;
        case MoxGeoAttrCylinder:
        case MoxGeoAttrCone:
            return CRestriction::KindAxis;
        default:
            return -1;
    }
}

void CLightAssyDialog::ApplyWorld(const SbMatrix& world) {
    if (!m_instancePath || !m_doc) return;
    SbMatrix local, inverse;
    CRestriction::WorldToLocal(local, inverse, m_parent, world);
    CGraphOperation::SetInsMatrixBySoPath(m_doc, m_instancePath, local, false);
}

void CLightAssyDialog::ApplySaved() {
    ApplyWorld(m_saved);
}

void CLightAssyDialog::ApplySolved() {
    ApplyWorld(m_solved);
}

KAF_FULL_PATH_ACCESS void CLightAssyDialog::TakeAssemblyInstance(const SoPath* picked) {
    if (m_sourceFlag) ApplySaved();
    const SoFullPath* path = kafAsFull(picked);
    int at = -1;
    for (int i = path->getLength() - 1; i >= 0 && at < 0; --i)
        if (IsInstanceKit(path->getNode(i))) at = i;
    if (at < 0) return;
    if (m_instancePath) m_instancePath->unref();
    m_instancePath = path->copy(0, at + 1);
    m_instancePath->ref();
    CGraphOperation::GetInsMatrixBySoPath(m_doc, m_instancePath, m_saved, true, true);
    const std::wstring name = NameOf(path->getNode(at));
    m_instanceEdit->setText(QString::fromStdWString(name));
    m_parent = SbMatrix::identity();
    for (int i = at - 1; i >= 0; --i) {
        if (!IsInstanceKit(path->getNode(i)) || NameOf(path->getNode(i)) == name) continue;
        SoPath* up = path->copy(0, i + 1);
        up->ref();
        CGraphOperation::GetInsMatrixBySoPath(m_doc, up, m_parent, true, true);
        up->unref();
        break;
    }
    m_solved = m_saved;
    // An interactive user matrix becomes part of the instance's own placement.
    SoKAF_State* state = m_doc ? m_doc->getKAFState() : nullptr;
    SbMatrix user;
    auto* full = const_cast<SoFullPath*>(kafAsFull(m_instancePath));
    if (state && state->getUserMatrix(full, user)) {
        SbMatrix local;
        CGraphOperation::GetInsMatrixBySoPath(m_doc, m_instancePath, local, false, true);
        state->removeUserMat(full, true);
        CGraphOperation::SetInsMatrixBySoPath(m_doc, m_instancePath, local, false);
    }
}

bool CLightAssyDialog::TakeReference(int role, const RefEnt& reference) {
    SbMatrix frame;
    CRestriction lookup;
    lookup.m_kind = m_method;
    // A reference whose geometry is gone would solve against the world origin: refused instead.
    if (!lookup.GetEntityFrame(reference.path, reference.type, reference.id, frame)) {
        m_command->PostText(Text(L"没有找到要素属性数据", L"The picked element has no geometry data."));
        return false;
    }
    if (role == RoleSource) {
        m_source = reference;
        m_sourceFrame = frame;
        m_sourceFlag = 1;
    } else {
        m_target = reference;
        m_targetFrame = frame;
        m_targetFlag = 1;
    }
    UpdateCandidates(role);
    return true;
}

bool CLightAssyDialog::TakePick(const SoPickedPoint* pick) {
    RefEnt reference;
    reference.path = WidePlcPath(pick->getPath());
    SoNode* tail = kafFullTail(pick->getPath());
    if (!tail || !tail->isOfType(SoKAF_ComponentKit::getClassTypeId())) {
        const SoKAF_EntityDetail* detail = PickedEntity(pick);
        if (!detail || !detail->getGeoAttrib()) {
            m_command->PostText(Text(L"没有找到要素属性数据", L"The picked element has no geometry data."));
            return false;
        }
        reference.type = static_cast<int>(detail->getEntityType());
        reference.id = static_cast<int>(detail->getEntityID());
    }
    if (m_role == RoleSource) {
        if (m_instancePath) ApplySaved();
        if (!m_instancePath) TakeAssemblyInstance(pick->getPath());
        if (!assemblyops::PathIsOnInstance(reference.path, WidePlcPath(m_instancePath))) {
            m_command->PostText(Text(L"装配失败，原始对象必须在装配实例上！",
                                     L"Assembly failed: the source must be on the instance!"));
            m_sourceFlag = 0;
            m_command->Request(CLightAssemblyOps::UpdateRemoveCross, RoleSource);
            m_sourceList->setCurrentIndex(0);
        } else if (TakeReference(RoleSource, reference)) {
            m_command->Request(CLightAssemblyOps::UpdateShowCross, RoleSource);
        }
    } else if (m_role == RoleTarget) {
        if (TakeReference(RoleTarget, reference))
            m_command->Request(CLightAssemblyOps::UpdateShowCross, RoleTarget);
    }
    ZeroOffsets();
    Recompute();
    return true;
}

void CLightAssyDialog::TakeInstanceFrameAsSource() {
    m_sourceList->setCurrentIndex(1);
    OnSourceChosen(1);
}

void CLightAssyDialog::TakePath(const SoPath* path) {
    if (m_role == RoleInstance) {
        TakeAssemblyInstance(path);
        if (m_instancePath && m_method == CRestriction::KindFrame) TakeInstanceFrameAsSource();
    } else {
        RefEnt reference;
        reference.path = WidePlcPath(path);
        const bool hadInstance = m_instancePath != nullptr;
        if (m_role == RoleSource) {
            if (m_instancePath) ApplySaved();
            if (!m_instancePath) TakeAssemblyInstance(path);
            if (!assemblyops::PathIsOnInstance(reference.path, WidePlcPath(m_instancePath))) {
                m_command->PostText(Text(L"装配失败，原始对象必须在装配实例上！",
                                         L"Assembly failed: the source must be on the instance!"));
                m_sourceFlag = 0;
                RemoveCross(RoleSource);
                m_sourceList->setCurrentIndex(0);
            } else if (!hadInstance && m_instancePath && m_method == CRestriction::KindFrame) {
                TakeInstanceFrameAsSource();
            } else if (TakeReference(RoleSource, reference)) {
                ShowCross(RoleSource);
            }
        } else if (TakeReference(RoleTarget, reference)) {
            ShowCross(RoleTarget);
        }
    }
    ZeroOffsets();
    Recompute();
}

void CLightAssyDialog::UpdateCandidates(int role) {
    if (!m_manager) return;
    const RefEnt& reference = role == RoleSource ? m_source : m_target;
    std::vector<RefEnt>& list = role == RoleSource ? m_sourceCandidates : m_targetCandidates;
    QComboBox* combo = role == RoleSource ? m_sourceList : m_targetList;
    const int fixed = m_method == CRestriction::KindFrame ? 2 : 1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == reference.id && list[i].type == reference.type && list[i].path == reference.path) {
            combo->setCurrentIndex(static_cast<int>(i) + fixed);
            return;
        }
    const QString name = QString::fromStdWString(
        NameOf(CGraphOperation::GetNodeByPlcPath(m_doc, assemblyops::WideToAnsi(reference.path))));
    QString text = name;
    if (m_method == CRestriction::KindAxis) text = Text("%1:轴%2", "%1:Axis%2").arg(name).arg(reference.id);
    if (m_method == CRestriction::KindFace) text = Text("%1:面%2", "%1:Face%2").arg(name).arg(reference.id);
    list.push_back(reference);
    combo->addItem(text);
    combo->setCurrentIndex(combo->count() - 1);
}

void CLightAssyDialog::OnSourceChosen(int index) {
    const int fixed = m_method == CRestriction::KindFrame ? 2 : 1;
    if (index <= 0) {
        m_sourceFlag = 0;
        RemoveCross(RoleSource);
    } else if (index == 1 && m_method == CRestriction::KindFrame) {
        m_sourceFrame = m_saved;
        m_sourceFlag = 1;
        m_source = RefEnt{m_instancePath ? WidePlcPath(m_instancePath) : std::wstring(), 0, 0};
        ShowCross(RoleSource);
    } else if (index - fixed < static_cast<int>(m_sourceCandidates.size())) {
        ApplySaved();
        const RefEnt reference = m_sourceCandidates[static_cast<std::size_t>(index - fixed)];
        if (TakeReference(RoleSource, reference)) ShowCross(RoleSource);
    }
    Recompute();
}

void CLightAssyDialog::OnTargetChosen(int index) {
    const int fixed = m_method == CRestriction::KindFrame ? 2 : 1;
    if (index <= 0) {
        m_targetFlag = 0;
        RemoveCross(RoleTarget);
        return;
    }
    if (index == 1 && m_method == CRestriction::KindFrame) {
        m_targetFrame = SbMatrix::identity();
        m_targetFlag = 1;
        m_target = RefEnt{L"PATH|0", 0, 0};
        ShowCross(RoleTarget);
    } else if (index - fixed < static_cast<int>(m_targetCandidates.size())) {
        const RefEnt reference = m_targetCandidates[static_cast<std::size_t>(index - fixed)];
        if (TakeReference(RoleTarget, reference)) ShowCross(RoleTarget);
    }
    Recompute();
}

void CLightAssyDialog::ShowCross(int role) {
    RemoveCross(role);
    if (!m_doc) return;
    const SbMatrix& frame = role == RoleSource ? m_sourceFrame : m_targetFrame;
    SbVec3f t, s;
    SbRotation r, so;
    frame.getTransform(t, r, s, so);
    SbMatrix unit;
    unit.setTransform(t, r, SbVec3f(1, 1, 1));
    auto* cross = new SoAxisCross;
    cross->axiscrossMatrix = unit;
    cross->axiscrossSize = 15;
    m_doc->addTmpChild(cross);
    (role == RoleSource ? m_sourceCross : m_targetCross) = cross;
}

void CLightAssyDialog::RemoveCross(int role) {
    SoAxisCross*& cross = role == RoleSource ? m_sourceCross : m_targetCross;
    if (cross && m_doc) m_doc->removeTempChild(cross);
    cross = nullptr;
}

bool CLightAssyDialog::ReadOffsets() {
    assemblyops::OffsetTexts texts;
    for (int i = 0; i < 3; ++i) {
        texts.position[i] = m_offsets[i]->text().toStdWString();
        texts.angle[i] = m_offsets[3 + i]->text().toStdWString();
    }
    std::vector<std::wstring> messages;
    assemblyops::ReadOffsets(texts, m_restriction.m_posOffset, m_restriction.m_angleOffset, messages);
    for (int i = 0; i < 3; ++i) {
        m_offsets[i]->setText(QString::fromStdWString(texts.position[i]));
        m_offsets[3 + i]->setText(QString::fromStdWString(texts.angle[i]));
    }
    for (const std::wstring& message : messages) m_command->PostText(message.c_str());
    return messages.empty();
}

void CLightAssyDialog::Recompute() {
    m_solved = m_saved;
    ApplySaved();
    if (m_sourceFlag && m_targetFlag && m_instancePath) {
        m_restriction.m_kind = m_methodList->currentIndex();
        m_restriction.m_mode = m_mode;
        m_restriction.m_reverse = m_reverse;
        ReadOffsets();
        m_restriction.m_srcPath = m_source.path;
        m_restriction.m_srcType = m_source.type;
        m_restriction.m_srcId = m_source.id;
        m_restriction.m_tgtPath = m_target.path;
        m_restriction.m_tgtType = m_target.type;
        m_restriction.m_tgtId = m_target.id;
        m_restriction.m_insPath = WidePlcPath(m_instancePath);
        m_restriction.Solve(m_solved, m_sourceFrame, m_targetFrame);
    }
    if (m_preview) ApplySolved();
    if (m_viewer && m_viewer->getSceneGraph()) {
        SoGetBoundingBoxAction box(m_viewer->getViewportRegion());
        box.apply(m_viewer->getSceneGraph());
        if (!box.getBoundingBox().isEmpty()) m_viewer->setCustomRotCenter(box.getBoundingBox().getCenter());
        m_viewer->scheduleRedraw();
    }
}

void CLightAssyDialog::OnMethodChanged(int method) {
    ApplySaved();
    m_method = method;
    m_restriction.m_kind = method;
    {
        const QSignalBlocker block(m_methodList);
        m_methodList->setCurrentIndex(method);
    }
    Reset();
}

void CLightAssyDialog::SetMode(int mode) {
    m_mode = mode;
    for (int m = 0; m < 3; ++m) m_modes[m]->setChecked(m == mode);
    for (int i = 0; i < 6; ++i) {
        const bool position = i < 3;
        EnableOffset(
            i, mode == CRestriction::ModeMate || (mode == CRestriction::ModeOrient ? !position : position));
    }
}

void CLightAssyDialog::OnModeChosen(int mode) {
    SetMode(mode);
    if (m_command) Recompute();
}

void CLightAssyDialog::Spin(int edit, int delta) {
    QLineEdit* field = m_offsets[edit];
    field->setText(QString::fromStdWString(
        assemblyops::SpinOffset(field->text().toStdWString(), delta, edit < 3 ? 1.0 : 15.0)));
    Recompute();
}

void CLightAssyDialog::OnApply() {
    if (m_instancePath) ApplySolved();
    Reset();
}

void CLightAssyDialog::OnOk() {
    if (m_instancePath) ApplySolved();
    RemoveCross(RoleSource);
    RemoveCross(RoleTarget);
    m_ending = true;
    hide();
    EndCommand();
}

void CLightAssyDialog::OnCancel() {
    ApplySaved();
    RemoveCross(RoleSource);
    RemoveCross(RoleTarget);
    m_ending = true;
    EndCommand();
    hide();
}

void CLightAssyDialog::EndCommand() {
    if (m_command) m_command->SendMessage(assemblyops::kFinishCmd);
}

bool CLightAssyDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_sourceList) ChooseRole(RoleSource);
        if (watched == m_targetList) ChooseRole(RoleTarget);
    }
    for (int i = 0; i < 6; ++i) {
        if (watched != m_offsets[i]) continue;
        if (event->type() == QEvent::FocusOut) Recompute();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Up and down step the value as the spin arrows do.
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                Spin(i, key == Qt::Key_Up ? -1 : 1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CLightAssyDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ApplyFilter();
}

void CLightAssyDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (!m_ending) OnCancel();
}
