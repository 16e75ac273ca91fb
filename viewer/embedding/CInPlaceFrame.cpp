#include "CInPlaceFrame.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CAnimationCommands.h"
#include "CCmdUI.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CIpProcessEmluatorBar.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CStringTable.h"
#include "CToolbarLabel.h"
#include "CViewDialog.h"
#include "HBhvBehaviorManager.h"
#include "KoltaConfig.pb.h"
#include "KoltaUserParams.h"
#include "KoltaViewerIds.h"
#include "MessageIds.h"
#include "RibbonLayout.h"
#include "View3DInventorViewer.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"

using namespace kolta::viewer;
using NS_AnimEngine::HBhvBehaviorManager;

namespace {

constexpr int kPaneWidth = 260;

// Titles, by bar.
constexpr UINT kBarTitles[CInPlaceFrame::BarCount] = {62919, 32895, 32898, 62301, 62995, 32774, 62700, 32896};

std::vector<UINT> Range(UINT first, UINT last) {
    std::vector<UINT> ids;
    for (UINT id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

// The caption the ribbon's record panel gives a command that has no text of its own.
std::wstring RecordPanelCaption(UINT id) {
    const bool english = CStringTable::GetLanguage() == UiLanguage::English;
    std::function<const ribbon::RibbonElement*(const std::vector<ribbon::RibbonElement>&)> find =
        [&find, id](const std::vector<ribbon::RibbonElement>& elements) -> const ribbon::RibbonElement* {
        for (const ribbon::RibbonElement& element : elements) {
            // A split button's own caption names its panel's choice: its item first.
            if (const ribbon::RibbonElement* inner = find(element.subItems)) return inner;
            if (element.id == id) return &element;
        }
        return nullptr;
    };
    static const ribbon::RibbonPanel panel = ribbon::AnimationRecordPanel();
    const ribbon::RibbonElement* element = find(panel.elements);
    return element ? ribbon::ElementCaption(*element, english) : std::wstring();
}

}  // namespace

std::pair<QString, QString> CInPlaceFrame::ItemTexts(UINT id) {
    // A command's text is "long text\nshort label"; either part may be missing.
    std::wstring own = CStringTable::LoadString(id);
    if (own.empty()) own = RecordPanelCaption(id);
    const QString text = own.empty() ? QString::number(id) : QString::fromStdWString(own);
    const int cut = text.indexOf(QLatin1Char('\n'));
    if (cut < 0) return {text, text};
    const QString lead = text.left(cut), label = text.mid(cut + 1);
    if (label.isEmpty()) return {lead, lead};
    return {label, lead.isEmpty() ? label : lead};
}

namespace {

UINT ItemId(const QAction* action) {
    return action ? action->data().toUInt() : 0;
}

// The standard items enabled by their toolbar-item state alone.
const std::map<UINT, const char*>& StandardItemNames() {
    static const std::map<UINT, const char*> names = {{ID_BACKGROUND_COLOUR, "BackGroundColor"},
                                                      {ID_PERSPECTIVE, "ProjectType"},
                                                      {ID_PRESELECTION, "ChangeHightlight"},
                                                      {ID_ZOOM_FIT, "ViewFillall"},
                                                      {ID_VIEW_ISO, "ViewIsome"},
                                                      {ID_VIEW_FRONT, "ViewFront"},
                                                      {ID_VIEW_TOP, "ViewTop"},
                                                      {ID_VIEW_LEFT, "ViewLeft"},
                                                      {ID_VIEW_BACK, "ViewBack"},
                                                      {ID_VIEW_RIGHT, "ViewRight"},
                                                      {ID_VIEW_BOTTOM, "ViewBottom"},
                                                      {ID_SNAPSHOT, "SavePicture"},
                                                      {ID_OPER_ROTATE, "ButtonRotate"},
                                                      {ID_SHOW_MODEL_TREE, "ShowAssemblyPanel"},
                                                      {ID_LOAD_MODEL, "OpenModel"},
                                                      {ID_SHOW_COLLABORATION_PANE, "ShowHideTagPanel"},
                                                      {ID_DOC_SCREENSHOT, "CustomScreenShot"}};
    return names;
}

// The command items: the state's name and the command that ticks them (0 never).
struct CommandItem {
    const char* name;
    UINT tick;
    bool subPart;  // disabled while a sub-part is open in the model tree
};
const std::map<UINT, CommandItem>& CommandItems() {
    static const std::map<UINT, CommandItem> items = {
        {ID_MEASURE_DISTANCE, {"PointToPointCommand", ID_MEASURE_DISTANCE, false}},
        {ID_MEASURE_PARALLEL, {"DiameterCommand", ID_MEASURE_PARALLEL, false}},
        {ID_MEASURE_DIAMETER, {"DiameterCommand", ID_MEASURE_DIAMETER, false}},
        {ID_MEASURE_RADIUS, {"RadiusCommand", ID_MEASURE_RADIUS, false}},
        {ID_MEASURE_ANGLE, {"AngleCommand", ID_MEASURE_ANGLE, false}},
        {ID_MEASURE_ARC_LENGTH, {"LengthCommand", ID_MEASURE_ARC_LENGTH, false}},
        {ID_NOTE_3D, {"3DNoteCommand", ID_NOTE_3D, false}},
        {ID_MEASURE_POINT_LINE, {"PointToLineCommand", ID_MEASURE_POINT_LINE, false}},
        {ID_MEASURE_LINE_LINE, {"LineToLineCommand", ID_MEASURE_LINE_LINE, false}},
        {ID_COMPONENT_NOTE, {"ComponentNoteCmd", ID_COMPONENT_NOTE, false}},
        {ID_MAGNETIC_LINE, {"CMagneticLineCmd", ID_MAGNETIC_LINE, false}},
        {ID_SERIAL_NUMBER, {"ComponentSNNoteCmd", ID_SERIAL_NUMBER, false}},
        {ID_MAGLINE_PROPERTIES, {"CMagneticLinePropertySetCmd", ID_MAGLINE_PROPERTIES, false}},
        {ID_NOTE_SUFFIX_ADD, {"NoteSuffixAddCmd", ID_NOTE_SUFFIX_ADD, false}},
        {ID_NOTE_SUFFIX_EDIT, {"NoteSuffixEditCmd", ID_NOTE_SUFFIX_EDIT, false}},
        {ID_SUB_PART_NOTE_LINE, {"UserNoteLineCreate", ID_REMARK_LINE, true}},
        {ID_SUB_PART_NOTE_NO_LINE, {"UserNoteNoLineCreate", ID_REMARK_NO_LINE, true}},
        {ID_SUB_PART_NOTE_PICKED_LINE, {"UserNotePcreateLineCreate", ID_REMARK_PICKED_LINE, true}},
        {ID_SUB_PART_NOTE_FIXED, {"UserNoteFixCreate", ID_REMARK_FIXED, true}},
        {ID_SUB_PART_NOTE_PICKED_NO_LINE, {"UserNotePcreateNoLineCreate", ID_REMARK_PICKED_NO_LINE, true}},
        {ID_SUB_PART_NOTE_SAVE, {"UserNoteSave", 0, true}},
        {ID_SUB_PART_NOTE_OPEN, {"UserNoteOpen", 0, true}},
    };
    return items;
}

}  // namespace

// ---- command host ----

int CInPlaceCommandHost::RunCommand(UINT id) {
    CKoltaDoc* document = m_pMainFrame ? m_pMainFrame->GetActiveDocument() : nullptr;
    SoKAF_MainDoc* scene = document ? document->GetSceneDocument() : nullptr;
    // Every command needs the model document here, the screenshot too.
    if (!scene || !scene->getMoxDocManager()) return 0;
    return m_pMainFrame->GetCommandHost()->RunCommand(id);
}

// ---- creation ----

CInPlaceFrame::CInPlaceFrame(CMainFrame& mainFrame, CKoltaDoc& document)
    : m_main(mainFrame), m_document(document) {
    setObjectName(QStringLiteral("compactFrame"));
    setWindowTitle(QStringLiteral("Kolta"));
    m_target.CreateTarget(nullptr, 0);
    m_host.m_pFrame = this;
    InstallCommands();
    InstallMessages();
}

CInPlaceFrame::~CInPlaceFrame() {
    if (qApp) qApp->removeEventFilter(this);
    if (m_pIdleTimer) m_pIdleTimer->stop();
    if (m_bFullScreen) m_document.m_IsShowContextMenu = m_nShowContextMenu;
    // The main frame gets its dialogs and its view back.
    for (auto& lent : m_lent)
        if (QDockWidget* pane = m_main.GetPane(lent.first); pane && lent.second) pane->setWidget(lent.second);
    if (m_pView) m_main.SetActiveView(static_cast<CKoltaView*>(m_pView.data()));
    m_main.SetInPlaceFrame(nullptr);
    if (CAnimationCommands* animation = m_main.GetAnimationCommands()) animation->SetControlFinder(nullptr);
}

int CInPlaceFrame::OnCreateControlBars() {
    m_host.m_pMainFrame = &m_main;
    CreateToolBars();
    CreatePanes();
    // The view moves into this window.
    if (CKoltaView* view = m_main.GetActiveView()) {
        m_pView = view;
        if (m_main.centralWidget() == view) m_main.takeCentralWidget();
        setCentralWidget(view);
    }
    m_main.SetInPlaceFrame(m_target.GetSafeHwnd());
    // The speed and range commands read and write this window's bar.
    if (CAnimationCommands* animation = m_main.GetAnimationCommands())
        animation->SetControlFinder([this](UINT id) -> QWidget* {
            auto* item = qobject_cast<QWidgetAction*>(FindItem(id));
            return item ? item->defaultWidget() : nullptr;
        });
    m_normalGeometry = geometry();
    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setInterval(200);
    QObject::connect(m_pIdleTimer, &QTimer::timeout, this, [this] { OnIdleUpdate(); });

    m_pIdleTimer->start();
    if (qApp) qApp->installEventFilter(this);
    return 0;
}

void CInPlaceFrame::AddCommands(QToolBar& bar, std::initializer_list<UINT> ids) {
    for (UINT id : ids) {
        const auto [label, tip] = ItemTexts(id);
        QAction* action = bar.addAction(label);
        action->setToolTip(tip);
        action->setData(id);
        QObject::connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
}

void CInPlaceFrame::CreateToolBars() {
    const auto make = [this](Bar which) -> QToolBar* {
        QToolBar* bar =
            which == Animation
                ? new CIpProcessEmluatorBar(
                      QString::fromStdWString(CStringTable::LoadString(kBarTitles[which])), this)
                : new QToolBar(QString::fromStdWString(CStringTable::LoadString(kBarTitles[which])), this);
        bar->setObjectName(QStringLiteral("compactBar%1").arg(int(which)));
        // The long animation bar and the markup bar start rows of their own.
        if (which == Animation || which == Markup) addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, bar);
        if (which == FullScreen) bar->setAllowedAreas(Qt::TopToolBarArea);
        bar->hide();
        m_bars[which] = bar;
        return bar;
    };
    QToolBar* standard = make(Standard);
    AddCommands(*standard, {ID_LOAD_MODEL,        ID_ZOOM_FIT,    ID_VIEW_BACK_ISO,
                            ID_VIEW_ISO,          ID_VIEW_FRONT,  ID_VIEW_TOP,
                            ID_VIEW_LEFT,         ID_VIEW_BACK,   ID_VIEW_RIGHT,
                            ID_VIEW_BOTTOM,       ID_SNAPSHOT,    ID_DOC_SCREENSHOT,
                            ID_SHOW_MODEL_TREE,   ID_PERSPECTIVE, ID_PRESELECTION,
                            ID_BACKGROUND_COLOUR, ID_TOGGLE_PMI,  ID_OPER_ROTATE,
                            ID_OPER_ZOOM,         ID_OPER_PAN,    ID_SPIN,
                            ID_APP_ABOUT});
    BuildAnimationBar(*static_cast<CIpProcessEmluatorBar*>(make(Animation)));
    QToolBar* record = make(Record);
    AddCommands(*record, {ID_AE_FILE_NEW,
                          ID_AE_FILE_OPEN,
                          ID_AE_FILE_SAVE,
                          ID_STEP_RECORD,
                          ID_RECORD_CAMERA,
                          ID_CAPTURE_CAMERA,
                          ID_CAPTURE_SELECTED,
                          ID_CAPTURE_SECTION,
                          ID_CAPTURE_ALL,
                          ID_ZOOM_BOX_RECORD,
                          ID_EFFECT_FADE_IN,
                          ID_EFFECT_FADE_OUT,
                          ID_EFFECT_COLOR,
                          ID_EFFECT_BLINK,
                          ID_EFFECT_UNSCREW,
                          ID_EFFECT_SOUND,
                          ID_ZOOM_BOX_OFF,
                          ID_FREE_DRAG,
                          ID_RESTORE_INITIAL_POSITION,
                          ID_MOVE_ALONG_TRACK,
                          ID_MULTI_LEVEL,
                          ID_PARENT,
                          ID_CURVE,
                          ID_EXPORT_VIDEO,
                          ID_ZOOM_BOX_MODE});
    BuildMarkupBar(*make(Markup));
    QToolBar* section = make(Section);
    AddCommands(*section,
                {ID_CLIP_CREATE, ID_CLIP_CREATE_ADD, ID_CLIP_PLANE_XY, ID_CLIP_PLANE_XZ, ID_CLIP_PLANE_YZ,
                 ID_CLIP_PLANE_THREE_POINTS, ID_CLIP_PLANE_ON_FACE, ID_CLIP_CUTTING, ID_CLIP_REVERSE,
                 ID_SECTION_LINE, ID_CLIP_APPLY_TO_SELECTION, ID_RELATED_VIEW});
    AddCommands(*make(FullScreen), {ID_LEAVE_FULL_SCREEN});
    AddCommands(*make(Assembly), {ID_FREE_DRAG, ID_RESTORE_INITIAL_POSITION, ID_ASSEMBLY_BAR_ASSEMBLE});
    QToolBar* clash = make(Clash);
    AddCommands(*clash, {ID_CLASH_DETECT, ID_CLASH_RECALCULATE, ID_CLASH_SHOW_ALL, ID_CLASH_SHOW_SELECTED,
                         ID_CLASH_PREVIOUS, ID_CLASH_NEXT, ID_CLASH_SECTION, ID_CLASH_BOX, ID_CLASH_CONTOUR,
                         ID_CLASH_VOLUME, ID_CLASH_MODEL_SELECTED, ID_CLASH_MODEL_INPUTS});
}

void CInPlaceFrame::BuildAnimationBar(CIpProcessEmluatorBar& bar) {
    const auto widget = [&bar](UINT id, QWidget* item) {
        auto* action = new QWidgetAction(&bar);
        action->setDefaultWidget(item);
        action->setData(id);
        bar.addAction(action);
    };
    AddCommands(bar, {ID_ANIM_LOOP, ID_ANIM_RESET, ID_ANIM_REVERSE_PLAY, ID_ANIM_PLAY});
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("timeSlider"));
    slider->setRange(0, 100);
    slider->setFixedWidth(101);
    slider->setPageStep(20);
    using Scroll = CIpProcessEmluatorBar::Scroll;
    // A drag is taken where the thumb is let go; clicks beside it and keys act at once.
    QObject::connect(slider, &QSlider::sliderMoved, this,
                     [this](int position) { OnTimeSlider(Scroll::ThumbTrack, position); });
    QObject::connect(slider, &QSlider::sliderReleased, this,
                     [this, slider] { OnTimeSlider(Scroll::ThumbPosition, slider->sliderPosition()); });
    QObject::connect(slider, &QSlider::actionTriggered, this, [this, slider](int action) {
        switch (action) {
            case QAbstractSlider::SliderPageStepSub:
                return OnTimeSlider(Scroll::PageBack, slider->value());
            case QAbstractSlider::SliderPageStepAdd:
                return OnTimeSlider(Scroll::PageForward, slider->value());
            case QAbstractSlider::SliderToMinimum:
                return OnTimeSlider(Scroll::Start, slider->value());
            case QAbstractSlider::SliderToMaximum:
                return OnTimeSlider(Scroll::End, slider->value());
            case QAbstractSlider::SliderSingleStepAdd:
            case QAbstractSlider::SliderSingleStepSub:
                return OnTimeSlider(Scroll::LineStep, slider->value());
            default:
                return;
        }
    });
    widget(CIpProcessEmluatorBar::kSliderId, slider);
    bar.SetSlider(slider);
    auto* label = new CToolbarLabel(QStringLiteral("00:00:00.00"), CIpProcessEmluatorBar::kTimeLabelId);
    widget(CIpProcessEmluatorBar::kTimeLabelId, label);
    bar.SetTimeLabel(label);
    AddCommands(bar, {ID_ANIM_RANGE_MODE});
    const auto edit = [&](UINT id) {
        auto* box = new QLineEdit;
        box->setFixedWidth(70);
        widget(id, box);
        QObject::connect(box, &QLineEdit::editingFinished, this, [this, id] { OnCommand(id); });
    };
    widget(ID_LABEL_BEGIN, new CToolbarLabel(kolta::platform::Text(63111), ID_LABEL_BEGIN));
    edit(ID_ANIM_RANGE_BEGIN);
    widget(ID_LABEL_END, new CToolbarLabel(kolta::platform::Text(63112), ID_LABEL_END));
    edit(ID_ANIM_RANGE_END);
    widget(ID_LABEL_SPEED, new CToolbarLabel(kolta::platform::Text(63113), ID_LABEL_SPEED));
    auto* speed = new QComboBox;
    speed->addItems(
        {QStringLiteral("0.5x"), QStringLiteral("1x"), QStringLiteral("2x"), QStringLiteral("4x")});
    speed->setCurrentIndex(1);
    speed->setFixedWidth(80);
    QObject::connect(speed, QOverload<int>::of(&QComboBox::activated), this,
                     [this](int) { OnCommand(ID_ANIM_SPEED); });
    widget(ID_ANIM_SPEED, speed);
    AddCommands(bar, {ID_ANIM_PLAY_TRACK, ID_ANIM_SCENE, ID_ANIM_PLAY_POSITION, ID_ANIM_PLAY_SHOW_HIDE,
                      ID_ANIM_PLAY_COLOR, ID_ANIM_PLAY_SOUND, ID_ANIM_PLAY_PICTURE, ID_ANIM_PLAY_SECTION,
                      ID_ANIM_PLAY_COLLISION, ID_RECORD_TOGGLE});
}

void CInPlaceFrame::BuildMarkupBar(QToolBar& bar) {
    auto* heights = new QComboBox;
    heights->setEditable(true);
    heights->addItems({QStringLiteral("1.8"), QStringLiteral("2.5"), QStringLiteral("3.5"),
                       QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("10"), QStringLiteral("14"),
                       QStringLiteral("20")});
    heights->setCurrentIndex(6);
    QObject::connect(heights, QOverload<int>::of(&QComboBox::activated), this,
                     [this](int) { OnTextHeight(); });
    QObject::connect(heights->lineEdit(), &QLineEdit::editingFinished, this, [this] { OnTextHeight(); });
    auto* heightsAction = new QWidgetAction(&bar);
    heightsAction->setDefaultWidget(heights);
    heightsAction->setData(ID_TEXT_HEIGHT_COMBO);
    bar.addAction(heightsAction);
    auto* suffix = new QLineEdit;
    suffix->setFixedWidth(50);
    std::wstring text;
    if (const auto* config = m_main.GetConfig())
        QUORIXSOFT::KOLTA::CONFIG::getUserConfigParamText(*config, "SuffixValue", text);
    suffix->setText(QString::fromStdWString(text));
    QObject::connect(suffix, &QLineEdit::textEdited, this, [this] { OnSuffixChanged(); });
    auto* suffixAction = new QWidgetAction(&bar);
    suffixAction->setDefaultWidget(suffix);
    suffixAction->setData(ID_SUFFIX_EDIT);
    bar.addAction(suffixAction);
    AddCommands(bar, {ID_MEASURE_DISTANCE,   ID_MEASURE_POINT_LINE,
                      ID_MEASURE_LINE_LINE,  ID_MEASURE_POINT_PLANE,
                      ID_MEASURE_LINE_PLANE, ID_MEASURE_PLANE_PLANE,
                      ID_MEASURE_AXIS,       ID_MEASURE_CENTER,
                      ID_MEASURE_DIAMETER,   ID_MEASURE_RADIUS,
                      ID_MEASURE_ANGLE,      ID_MEASURE_ARC_LENGTH,
                      ID_MEASURE_LENGTH,     ID_NOTE_3D,
                      ID_MAGNETIC_LINE,      ID_COMPONENT_NOTE,
                      ID_SEAL_COMMAND,       ID_SERIAL_NUMBER,
                      ID_NOTE_SUFFIX_ADD,    ID_NOTE_SUFFIX_EDIT,
                      ID_USER_NOTE,          ID_NOTE_IMPORT,
                      ID_NOTE_EXPORT});
}

QDockWidget* CInPlaceFrame::CreatePane(UINT id, UINT titleId, Qt::DockWidgetArea area, bool closable) {
    auto* pane = new QDockWidget(QString::fromStdWString(CStringTable::LoadString(titleId)), this);
    pane->setObjectName(QStringLiteral("compactPane%1").arg(id));
    QDockWidget::DockWidgetFeatures features =
        QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;
    if (closable) features |= QDockWidget::DockWidgetClosable;
    pane->setFeatures(features);
    addDockWidget(area, pane);
    pane->hide();
    m_panes[id] = pane;
    return pane;
}

void CInPlaceFrame::LendDialog(UINT paneId) {
    QDockWidget* own = m_main.GetPane(paneId);
    QWidget* dialog = own ? own->widget() : nullptr;
    if (!dialog) return;
    own->setWidget(nullptr);
    m_lent[paneId] = dialog;
    m_panes[paneId]->setWidget(dialog);
    dialog->show();
}

void CInPlaceFrame::CreatePanes() {
    CreatePane(IDW_MODEL_TREE_PANE, 32954, Qt::LeftDockWidgetArea, false);
    CreatePane(IDW_VIEWS_PANE, 62200, Qt::LeftDockWidgetArea, false);
    CreatePane(IDW_KEY_EDITOR_PANE, 365, Qt::BottomDockWidgetArea, true);
    CreatePane(IDW_COLLABORATION_PANE, 63158, Qt::LeftDockWidgetArea, false);
    CreatePane(IDW_PROPERTY_PANE, 62902, Qt::LeftDockWidgetArea, false);
    CreatePane(IDW_CLASH_RESULT_PANE, 62923, Qt::BottomDockWidgetArea, true);
    for (UINT id : {IDW_MODEL_TREE_PANE, IDW_VIEWS_PANE, IDW_COLLABORATION_PANE, IDW_PROPERTY_PANE})
        LendDialog(id);
    m_host.m_pViewDlg =
        m_main.GetCommandHost() ? dynamic_cast<CViewDialog*>(m_lent[IDW_VIEWS_PANE].data()) : nullptr;
}

void CInPlaceFrame::closeEvent(QCloseEvent* event) {
    event->setAccepted(m_main.close());
}

bool CInPlaceFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QMainWindow::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto* widget = qobject_cast<QWidget*>(watched);
    if ((key != Qt::Key_Escape && key != Qt::Key_Delete) || !widget ||
        (widget != this && !isAncestorOf(widget)) || qobject_cast<QLineEdit*>(widget) ||
        qobject_cast<QAbstractSpinBox*>(widget))
        return QMainWindow::eventFilter(watched, event);
    // An accepted override keeps shortcuts from taking the key; the press itself goes nowhere.
    event->accept();
    return true;
}

// ---- look-ups ----

CIpProcessEmluatorBar* CInPlaceFrame::GetAnimationBar() const {
    return static_cast<CIpProcessEmluatorBar*>(m_bars[Animation]);
}

QDockWidget* CInPlaceFrame::GetPane(UINT id) const {
    const auto found = m_panes.find(id);
    return found == m_panes.end() ? nullptr : found->second;
}

QAction* CInPlaceFrame::FindItem(UINT id) const {
    for (QToolBar* bar : m_bars)
        if (bar)
            for (QAction* action : bar->actions())
                if (ItemId(action) == id) return action;
    return nullptr;
}

QComboBox* CInPlaceFrame::FindCombo(UINT id) const {
    auto* action = qobject_cast<QWidgetAction*>(FindItem(id));
    return action ? qobject_cast<QComboBox*>(action->defaultWidget()) : nullptr;
}

QLineEdit* CInPlaceFrame::FindEdit(UINT id) const {
    auto* action = qobject_cast<QWidgetAction*>(FindItem(id));
    return action ? qobject_cast<QLineEdit*>(action->defaultWidget()) : nullptr;
}

// ---- commands ----

void CInPlaceFrame::Toggle(QWidget* widget, bool activate) {
    if (!widget) return;
    if (auto* pane = qobject_cast<QDockWidget*>(widget)) return ShowDock(pane, !pane->isVisible(), activate);
    widget->setVisible(!widget->isVisible());
}

void CInPlaceFrame::ShowPane(UINT id, bool show) {
    if (QDockWidget* pane = GetPane(id)) ShowDock(pane, show, false);
}

void CInPlaceFrame::ShowDock(QDockWidget* pane, bool show, bool activate) {
    pane->setVisible(show);
    if (!show) return;
    if (activate) pane->raise();
    // A side pane shown first takes the main frame's width, not the narrowest.
    if (dockWidgetArea(pane) == Qt::LeftDockWidgetArea && pane->width() < kPaneWidth / 2)
        resizeDocks({pane}, {kPaneWidth}, Qt::Horizontal);
}

void CInPlaceFrame::Forward(UINT id, UINT mainId) {
    m_commands[id] = [this, mainId] { m_main.OnCommand(mainId); };
}

void CInPlaceFrame::InstallCommands() {
    const std::pair<UINT, Bar> bars[] = {{ID_TOOLBAR_STANDARD, Standard}, {ID_TOOLBAR_MARKUP, Markup},
                                         {ID_TOOLBAR_SECTION, Section},   {ID_TOOLBAR_ANIMATION, Animation},
                                         {ID_TOOLBAR_ASSEMBLY, Assembly}, {ID_TOOLBAR_CLASH, Clash}};
    for (const auto& bar : bars)
        m_commands[bar.first] = [this, which = bar.second] { Toggle(m_bars[which], false); };
    const std::pair<UINT, UINT> panes[] = {{ID_SHOW_MODEL_TREE, IDW_MODEL_TREE_PANE},
                                           {ID_SHOW_VIEWS_PANE, IDW_VIEWS_PANE},
                                           {ID_SHOW_PROPERTY_PANE, IDW_PROPERTY_PANE},
                                           {ID_SHOW_COLLABORATION_PANE, IDW_COLLABORATION_PANE}};
    for (const auto& pane : panes)
        m_commands[pane.first] = [this, id = pane.second] { Toggle(GetPane(id), id != IDW_MODEL_TREE_PANE); };
    m_commands[ID_NO_ACTION_33020] = [] {};
    // The main frame's own commands, some under its ids.
    const std::pair<UINT, UINT> renamed[] = {{ID_SUB_PART_NOTE_LINE, ID_USER_NOTE_LINE},
                                             {ID_SUB_PART_NOTE_NO_LINE, ID_USER_NOTE_NO_LINE},
                                             {ID_SUB_PART_NOTE_PICKED_LINE, ID_USER_NOTE_PICKED_LINE},
                                             {ID_SUB_PART_NOTE_PICKED_NO_LINE, ID_USER_NOTE_PICKED_NO_LINE},
                                             {ID_SUB_PART_NOTE_FIXED, ID_USER_NOTE_FIXED},
                                             {ID_SUB_PART_NOTE_SAVE, ID_USER_NOTE_SAVE},
                                             {ID_SUB_PART_NOTE_OPEN, ID_USER_NOTE_OPEN},
                                             {ID_ASSEMBLY_BAR_ASSEMBLE, ID_ASSEMBLE}};
    for (const auto& pair : renamed) Forward(pair.first, pair.second);
    std::vector<UINT> same = Range(ID_MEASURE_DISTANCE, ID_MEASURE_LINE_LINE);
    for (const std::vector<UINT>& part :
         {std::vector<UINT>{ID_COMPONENT_NOTE, ID_SEAL_COMMAND}, Range(ID_MAGNETIC_LINE, ID_NOTE_SUFFIX_EDIT),
          Range(ID_MEASURE_AXIS, ID_MEASURE_LINE_PLANE), std::vector<UINT>{ID_NOTE_IMPORT, ID_NOTE_EXPORT},
          Range(ID_ANIM_PLAY_SOUND, ID_ANIM_PLAY_TRACK), Range(ID_AE_FILE_NEW, ID_AE_FILE_SAVE),
          std::vector<UINT>{ID_STEP_RECORD, ID_AUTO_SCENE}, Range(ID_RECORD_ITEMS_FIRST, ID_CAPTURE_LAST),
          // Play, loop, rewind, scene mode, speed, range and reverse play work on the animation
          // through the main frame's handlers.
          std::vector<UINT>{ID_ANIM_LOOP, ID_ANIM_RESET, ID_ANIM_PLAY, ID_ANIM_SCENE,
                            ID_RESTORE_INITIAL_POSITION, ID_ANIM_SPEED, ID_ANIM_RANGE_MODE,
                            ID_ANIM_RANGE_BEGIN, ID_ANIM_RANGE_END, ID_ANIM_REVERSE_PLAY}})
        same.insert(same.end(), part.begin(), part.end());
    for (UINT id : same) Forward(id, id);
    m_commands[ID_ASSEMBLY_BAR_32773] = [] {};
    m_commands[ID_RECORD_TOGGLE] = [this] {
        Toggle(m_bars[Record], false);
        if (m_main.GetActiveDocument()) m_main.OnCommand(ID_RECORD_TOGGLE);
    };
    m_commands[ID_FULL_SCREEN] = [this] { EnterFullScreen(); };
    m_commands[ID_LEAVE_FULL_SCREEN] = [this] { LeaveFullScreen(); };
    m_commands[ID_TEXT_HEIGHT_COMBO] = [this] { OnTextHeight(); };
    m_commands[ID_CLIP_CREATE] = [this] { m_document.m_nClipPlaneCreOption = 1; };
    m_commands[ID_CLIP_CREATE_ADD] = [this] { m_document.m_nClipPlaneCreOption = 2; };
    m_commands[ID_INPLACE_ALONG_TRACK] = [this] { m_host.RunCommand(ID_MOVE_ALONG_TRACK); };

    // Updates.
    std::vector<UINT> states = {ID_BACKGROUND_COLOUR,
                                ID_PERSPECTIVE,
                                ID_PRESELECTION,
                                ID_ANIM_SCENE,
                                ID_COMPONENT_NOTE,
                                ID_SEAL_COMMAND,
                                ID_SNAPSHOT,
                                ID_OPER_ROTATE,
                                ID_SHOW_MODEL_TREE,
                                ID_TEXT_HEIGHT_COMBO,
                                ID_SHOW_COLLABORATION_PANE,
                                ID_SUFFIX_EDIT,
                                ID_DOC_SCREENSHOT};
    for (const std::vector<UINT>& part :
         {Range(ID_MEASURE_DISTANCE, ID_MEASURE_LINE_LINE), Range(ID_MAGNETIC_LINE, ID_NOTE_SUFFIX_EDIT),
          Range(ID_RESTORE_INITIAL_POSITION, ID_ASSEMBLY_BAR_ASSEMBLE), Range(ID_ZOOM_FIT, ID_VIEW_BOTTOM),
          std::vector<UINT>{ID_LOAD_MODEL}, Range(ID_SUB_PART_NOTE_LINE, ID_SUB_PART_NOTE_OPEN)})
        states.insert(states.end(), part.begin(), part.end());
    for (UINT id : states) m_updates[id] = [this](CCmdUI& cmdUI) { OnUpdateToolbarItem(cmdUI); };
    for (const std::vector<UINT>& part :
         {Range(ID_ANIM_LOOP, ID_ANIM_TIME_SLIDER), Range(ID_ANIM_SPEED, ID_ANIM_REVERSE_PLAY)})
        for (UINT id : part) m_updates[id] = [this](CCmdUI& cmdUI) { OnUpdatePlayControls(cmdUI); };
    for (UINT id : {ID_CLIP_CREATE, ID_CLIP_CREATE_ADD})
        m_updates[id] = [this](CCmdUI& cmdUI) {
            SoKAF_MainDoc* scene = m_document.GetSceneDocument();
            cmdUI.Enable(scene && scene->getTopPrototype());
            cmdUI.SetCheck(m_document.m_nClipPlaneCreOption == (cmdUI.m_nID == ID_CLIP_CREATE ? 1 : 2));
        };
}

bool CInPlaceFrame::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI) {
    CKoltaView* view = m_main.GetActiveView();
    CCommandHost* host = m_main.GetCommandHost();
    // A button's state comes from the plug-ins loaded so far; a command asked for loads them.
    if (view && host && (code == -1 ? host->IsCmdLoaded(id) : host->LookupCmd(id))) {
        if (code == -1) {
            if (!cmdUI) return false;
            UpdateCommandState(*cmdUI, id, 1, false);
            return true;
        }
        if (code == 0 && view->GetViewer() && m_document.GetSceneDocument())
            return m_host.RunCommand(id) != 0;
        return false;
    }
    if (code == -1) {
        if (!cmdUI) return false;
        const auto update = m_updates.find(id);
        if (update != m_updates.end()) {
            update->second(*cmdUI);
            return true;
        }
        if (view && view->OnUpdateCommand(id, cmdUI->m_enabled, cmdUI->m_check)) return true;
        if (m_document.OnCmdMsg(id, code, cmdUI)) return true;
        cmdUI->Enable(m_commands.count(id) != 0);
        return m_commands.count(id) != 0;
    }
    if (view && view->OnCommand(id)) return true;
    if (m_document.OnCmdMsg(id, code, cmdUI)) return true;
    const auto command = m_commands.find(id);
    if (command == m_commands.end()) return false;
    command->second();
    return true;
}

void CInPlaceFrame::OnIdleUpdate() {
    for (QToolBar* bar : m_bars) {
        if (!bar) continue;
        for (QAction* action : bar->actions()) {
            const UINT id = ItemId(action);
            // Labels have no command.
            auto* widget = qobject_cast<QWidgetAction*>(action);
            if (!id || (widget && dynamic_cast<CToolbarLabel*>(widget->defaultWidget()))) continue;
            CCmdUI cmdUI(id);
            cmdUI.m_enabled = action->isEnabled();
            cmdUI.m_check = action->isChecked() ? 1 : 0;
            if (!OnCmdMsg(id, -1, &cmdUI)) continue;
            action->setEnabled(cmdUI.m_enabled);
            if (cmdUI.m_check || action->isCheckable()) {
                action->setCheckable(true);
                action->setChecked(cmdUI.m_check != 0);
            }
            if (!cmdUI.m_text.empty()) {
                const QString text = QString::fromStdWString(cmdUI.m_text);
                if (action->text() != text) {
                    action->setText(text);
                    action->setToolTip(text);
                }
            }
        }
    }
}

// ---- updates ----

void CInPlaceFrame::UpdateCommandState(CCmdUI& cmdUI, UINT tickId, int state, bool extra) {
    SoKAF_MainDoc* scene = m_document.GetSceneDocument();
    const bool enabled = state == 1 && !extra && scene && scene->getTopPrototype();
    CCommandHost* host = m_main.GetCommandHost();
    if (enabled && cmdUI.m_nID >= ID_CLIP_FIRST && cmdUI.m_nID <= ID_CLIP_LAST && host)
        host->UpdateClipPlaneCommandUI(&cmdUI, cmdUI.m_nID);
    else
        cmdUI.Enable(enabled);
    CCommandMgr* manager = host ? host->GetCommandMgr() : nullptr;
    const bool running =
        tickId && manager && manager->GetCurrentCmd() && manager->GetCurrentCmdID() == tickId;
    cmdUI.SetCheck(running ? 1 : 0);
}

void CInPlaceFrame::OnUpdateToolbarItem(CCmdUI& cmdUI) {
    CIpProcessEmluatorBar* bar = GetAnimationBar();
    SoKAF_MainDoc* scene = m_document.GetSceneDocument();
    if (!bar || !scene) return;
    const UINT id = cmdUI.m_nID;
    const auto state = [this](const char* name) { return m_document.GetToolBarItemState(name) ? 1 : 0; };
    const auto standard = StandardItemNames().find(id);
    if (standard != StandardItemNames().end()) {
        cmdUI.Enable(state(standard->second) == 1);
        return;
    }
    const auto command = CommandItems().find(id);
    if (command != CommandItems().end()) {
        // A sub-part open in the model tree holds the user-note items back; this viewer's
        // tree opens none.
        UpdateCommandState(cmdUI, command->second.tick, state(command->second.name), false);
        return;
    }
    if (id == ID_ANIM_SCENE) {
        HBhvBehaviorManager* animation = m_document.GetCurrentAnimation();
        if (!animation || !animation->HasAnimations()) {
            cmdUI.Enable(false);
            cmdUI.SetCheck(0);
        } else if (state("AnimationMode") == 1) {
            cmdUI.Enable(true);
            cmdUI.SetCheck(animation->m_bPlayScene ? 1 : 0);
        } else {
            cmdUI.Enable(false);
        }
        return;
    }
    if (id == ID_TEXT_HEIGHT_COMBO) cmdUI.Enable(true);
    if (id == ID_SUFFIX_EDIT) cmdUI.Enable(scene->getKAFState() != nullptr);
}

void CInPlaceFrame::OnUpdatePlayControls(CCmdUI& cmdUI) {
    HBhvBehaviorManager* animation = m_document.GetCurrentAnimation();
    CIpProcessEmluatorBar* bar = GetAnimationBar();
    QSlider* slider = bar ? bar->GetSlider() : nullptr;
    const UINT id = cmdUI.m_nID;
    const auto state = [this](const char* name) { return m_document.GetToolBarItemState(name); };
    if (!animation || !animation->HasAnimations()) {
        cmdUI.Enable(false);
        cmdUI.SetCheck(0);
        if (slider) slider->setValue(0);
        UpdateAnimationTimeLabel();
        if (animation) animation->m_bPlayRange = false;
        return;
    }
    cmdUI.Enable(!(id == ID_ANIM_RANGE_BEGIN || id == ID_ANIM_RANGE_END) || animation->m_bPlayRange);
    const std::map<UINT, bool> ticks = CMainFrame::AnimationTicks(*animation);
    if (const auto tick = ticks.find(id); tick != ticks.end()) cmdUI.SetCheck(tick->second ? 1 : 0);
    const std::pair<UINT, const char*> gates[] = {{ID_ANIM_LOOP, "Replay"},
                                                  {ID_ANIM_RESET, "Reset"},
                                                  {ID_ANIM_SCENE, "AnimationMode"},
                                                  {ID_ANIM_PLAY, "Play"},
                                                  {ID_ANIM_REVERSE_PLAY, "Play"}};
    for (const auto& gate : gates)
        if (id == gate.first && !state(gate.second)) cmdUI.Enable(false);
    // The play buttons show what a click does.
    const bool paused = animation->m_bPaused;
    if (id == ID_ANIM_PLAY && cmdUI.m_enabled)
        cmdUI.SetText(CStringTable::LoadString(
            (!animation->m_bPlaying && !paused) || animation->m_bReverse ? IDS_PLAY : IDS_PAUSE));
    if (id == ID_ANIM_REVERSE_PLAY && cmdUI.m_enabled)
        cmdUI.SetText(CStringTable::LoadString(
            (animation->m_bPlaying || paused) && animation->m_bReverse ? IDS_PAUSE : IDS_REVERSE_PLAY));
    // The slider follows the animation, unless the user holds it.
    const int percent = int(animation->GetCurrentTickByPercentage());
    if (slider && !slider->isSliderDown() && slider->value() != percent) {
        slider->setValue(percent);
        UpdateAnimationTimeLabel();
    }
}

std::wstring CInPlaceFrame::AnimationTimeText(float tick, int tps) {
    if (tps <= 0) return L"00:00:00.00";
    // Rounded to the hundredths shown first, so that 9.999 s reads "00:00:10.00".
    const double seconds = std::max(0.0, std::round(double(tick) / tps * 100.0) / 100.0);
    const int hours = int(seconds / 3600);
    const int minutes = (int(seconds) / 60) % 60;
    double rest = seconds - 3600.0 * hours - 60.0 * minutes;
    if (rest < 0) rest = 0;
    char h[16], m[16], s[32], text[64];
    std::snprintf(h, sizeof h, hours < 10 ? "0%d" : "%d", hours);
    std::snprintf(m, sizeof m, minutes < 10 ? "0%d" : "%d", minutes);
    std::snprintf(s, sizeof s, rest < 10 ? "0%.2f" : "%.2f", rest);
    std::snprintf(text, sizeof text, "%s:%s:%s", h, m, s);
    return QString::fromLatin1(text).toStdWString();
}

void CInPlaceFrame::UpdateAnimationTimeLabel() {
    CIpProcessEmluatorBar* bar = GetAnimationBar();
    CToolbarLabel* label = bar ? bar->GetTimeLabel() : nullptr;
    if (!label) return;
    HBhvBehaviorManager* animation = m_document.GetCurrentAnimation();
    const std::wstring text =
        animation ? AnimationTimeText(animation->GetCurrentTick(), animation->m_iTicksPerSecond)
                  : L"00:00:00.00";
    label->setText(QString::fromStdWString(text));
    label->repaint();
}

void CInPlaceFrame::OnTimeSlider(CIpProcessEmluatorBar::Scroll scroll, int position) {
    using Scroll = CIpProcessEmluatorBar::Scroll;
    CIpProcessEmluatorBar* bar = GetAnimationBar();
    HBhvBehaviorManager* animation = m_document.GetCurrentAnimation();
    if (!bar || !animation) return;
    if (animation->m_bPlaying) {
        animation->Stop(false);
        animation->ScheduleAllAnimations();
        bar->m_bResume = true;
    }
    const float percent = animation->GetCurrentTickByPercentage();
    switch (scroll) {
        case Scroll::PageBack:
            animation->SetCurrentTickByPercentage(std::max(0.0f, percent - 20.0f));
            break;
        case Scroll::PageForward:
            animation->SetCurrentTickByPercentage(std::min(100.0f, percent + 20.0f));
            break;
        case Scroll::Start:
            animation->SetCurrentTickByPercentage(0.0f);
            break;
        case Scroll::End:
            animation->SetCurrentTickByPercentage(100.0f);
            break;
        case Scroll::ThumbPosition:
            animation->SetCurrentTickByPercentage(float(std::clamp(position, 0, 100)));
            break;
        case Scroll::LineStep:
            break;
        case Scroll::ThumbTrack:
            // Only the thumb moves while it is dragged.
            return;
    }
    // The end of the tracking: the scene shows the animation at its current tick.
    SoKAF_MainDoc* scene = m_document.GetSceneDocument();
    SoKAF_State* state = scene ? scene->getKAFState() : nullptr;
    if (scene) scene->enableChangeNotify(0);
    if (state) state->setAnimationMovingFlg(true);
    animation->ScheduleAllAnimations();
    animation->ExecuteAnimations(animation->GetCurrentTick(), 0);
    if (bar->m_bResume) {
        animation->Continue();
        bar->m_bResume = false;
    }
    if (scene) scene->enableChangeNotify(1);
    if (state) state->setAnimationMovingFlg(false);
    if (QSlider* slider = bar->GetSlider(); slider && !slider->isSliderDown())
        slider->setValue(int(animation->GetCurrentTickByPercentage()));
    UpdateAnimationTimeLabel();
    if (CKoltaView* view = m_main.GetActiveView())
        if (View3DInventorViewer* viewer = view->GetViewer()) viewer->scheduleRedraw();
}

// ---- markup settings ----

void CInPlaceFrame::OnTextHeight() {
    QComboBox* combo = FindCombo(ID_TEXT_HEIGHT_COMBO);
    if (!combo) return;
    const std::wstring text = combo->currentText().toStdWString();
    ::SendMessage(m_main.GetTarget().GetSafeHwnd(), WM_FRAME_SET_TEXT_HEIGHT, reinterpret_cast<WPARAM>(&text),
                  0);
}

void CInPlaceFrame::OnSuffixChanged() {
    QLineEdit* edit = FindEdit(ID_SUFFIX_EDIT);
    if (!edit) return;
    const std::wstring text = edit->text().toStdWString();
    if (::SendMessage(m_main.GetTarget().GetSafeHwnd(), WM_FRAME_SET_SUFFIX,
                      reinterpret_cast<WPARAM>(text.c_str()), 0) == -1)
        edit->clear();
}

// ---- full screen ----

void CInPlaceFrame::EnterFullScreen() {
    if (m_bFullScreen) return;
    ::SendMessage(m_main.GetTarget().GetSafeHwnd(), WM_FRAME_END_COMMANDS, 0, 0);
    m_wasVisible.clear();
    for (Bar bar : {Standard, Markup, Section, Animation, Record, Clash, Assembly})
        m_wasVisible[m_bars[bar]] = m_bars[bar]->isVisible();
    for (UINT id : {IDW_MODEL_TREE_PANE, IDW_VIEWS_PANE, IDW_PROPERTY_PANE, IDW_KEY_EDITOR_PANE,
                    IDW_COLLABORATION_PANE})
        m_wasVisible[GetPane(id)] = GetPane(id)->isVisible();
    m_nShowContextMenu = m_document.m_IsShowContextMenu;
    for (const auto& was : m_wasVisible)
        if (was.second) was.first->hide();
    m_bars[FullScreen]->show();
    m_document.m_IsShowContextMenu = 0;
    m_normalGeometry = geometry();
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    showFullScreen();
    m_bFullScreen = true;
}

void CInPlaceFrame::LeaveFullScreen() {
    if (!m_bFullScreen) return;
    for (const auto& was : m_wasVisible)
        if (was.second) was.first->show();
    if (QDockWidget* tree = GetPane(IDW_MODEL_TREE_PANE); tree && tree->isVisible()) tree->raise();
    m_bars[FullScreen]->hide();
    m_document.m_IsShowContextMenu = m_nShowContextMenu;
    showNormal();
    setGeometry(m_normalGeometry);
    m_bFullScreen = false;
}

// ---- frame messages ----

void CInPlaceFrame::InstallMessages() {
    const auto on = [this](UINT message, CMessageTarget::Handler handler) {
        m_target.OnMessage(message, std::move(handler));
    };
    const auto showBar = [this](Bar bar) {
        return [this, bar](WPARAM w, LPARAM) -> LRESULT {
            m_bars[bar]->setVisible(w != 0);
            return 0;
        };
    };
    on(WM_FRAME_SHOW_TOOLBAR, showBar(Standard));
    on(WM_FRAME_SHOW_PMI_TOOLBAR, showBar(Markup));
    on(WM_FRAME_SHOW_CLIP_TOOLBAR, showBar(Section));
    on(WM_FRAME_SHOW_REC_TOOLBAR, showBar(Animation));
    on(WM_FRAME_SHOW_ASSY_TOOLBAR, showBar(Assembly));
    on(WM_FRAME_SHOW_COLLISION_TOOLBAR, showBar(Clash));
    const auto showPane = [this](UINT id) {
        return [this, id](WPARAM w, LPARAM) -> LRESULT {
            if (!GetPane(id)) return 0;
            ShowPane(id, w != 0);
            return 1;
        };
    };
    on(WM_FRAME_SHOW_MODEL_TREE_PANE, showPane(IDW_MODEL_TREE_PANE));
    on(WM_FRAME_SHOW_VIEWS_PANE, showPane(IDW_VIEWS_PANE));
    for (UINT message : {WM_FRAME_SHOW_USER_NOTE_PANE, WM_FRAME_SHOW_ORDERS_PANE})
        on(message, [](WPARAM, LPARAM) -> LRESULT { return 1; });
    on(WM_FRAME_TEXT_HEIGHT_LIST, [this](WPARAM, LPARAM l) -> LRESULT {
        const auto* list = reinterpret_cast<const std::vector<std::wstring>*>(l);
        QComboBox* combo = FindCombo(ID_TEXT_HEIGHT_COMBO);
        if (!list || list->empty() || !combo) return 0;
        const QString first = QString::fromStdWString(list->front());
        const int index = combo->findText(first);
        if (index >= 0) {
            combo->setCurrentIndex(index);
            OnTextHeight();
        } else {
            combo->setEditText(first);
        }
        return 0;
    });
    const HWND main = m_main.GetTarget().GetSafeHwnd();
    const auto forward = [main](UINT message, LRESULT answer) {
        return [main, message, answer](WPARAM w, LPARAM l) -> LRESULT {
            ::SendMessage(main, message, w, l);
            return answer;
        };
    };
    on(WM_FRAME_SELECTION_FLAG, forward(WM_FRAME_SELECTION_FLAG, 0));
    on(WM_FRAME_ADD_VIEW_ITEM, forward(WM_FRAME_ADD_VIEW_ITEM, 0));
    on(WM_FRAME_RECORD_CLIP_PLANES, forward(WM_FRAME_RECORD_CLIP_PLANES, 1));
    on(WM_FRAME_APPLY_PLAY_RANGE, forward(WM_FRAME_APPLY_PLAY_RANGE, 1));
    on(WM_FRAME_SELECT_VIEW_ITEM, [this](WPARAM, LPARAM l) -> LRESULT {
        if (l && m_host.m_pViewDlg)
            m_host.m_pViewDlg->SelectViewItem(reinterpret_cast<SoKAF_ModelDisplay*>(static_cast<WPARAM>(l)));
        return 0;
    });
    // The clip-plane items live in the lent collaboration dialog, which the main frame reaches.
    on(WM_FRAME_REFRESH_CLIP_ITEMS, [main](WPARAM, LPARAM l) -> LRESULT {
        static const wchar_t kApplyTo[] = L"APPLYTO";
        if (l && std::wstring(reinterpret_cast<const wchar_t*>(l)) == kApplyTo)
            ::SendMessage(main, WM_FRAME_REFRESH_CLIP_ITEMS, reinterpret_cast<WPARAM>(kApplyTo), 0);
        return 0;
    });
    on(WM_FRAME_PLAY_RANGE_END, [this](WPARAM, LPARAM) -> LRESULT {
        HBhvBehaviorManager* animation = m_document.GetCurrentAnimation();
        QLineEdit* begin = FindEdit(ID_ANIM_RANGE_BEGIN);
        QLineEdit* end = FindEdit(ID_ANIM_RANGE_END);
        if (!animation || !begin || !end || !animation->m_bPlayRange || animation->m_iTicksPerSecond <= 0)
            return 1;
        const int last = animation->GetAllAniLastTick();
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", double(float(last) / float(animation->m_iTicksPerSecond)));
        end->setText(QString::fromLatin1(text));
        animation->m_fRangeEnd = float(last);
        return 1;
    });
    m_target.OnMessage(WM_COMMAND, [this](WPARAM w, LPARAM) -> LRESULT {
        OnCommand(UINT(w & 0xFFFF));
        return 0;
    });
}
