#include "CRibbonBar.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidgetAction>
#include <algorithm>
#include <type_traits>
#include <vector>

#include "CCmdUI.h"
#include "CProcessEmluatorBar.h"
#include "CSealListButton.h"
#include "CStringTable.h"
#include "KoltaViewerIds.h"
#include "Mox_Platform.h"

// The compiled-in icons live in the static library; their resource is registered by hand.
static void InitRibbonResource() {
    Q_INIT_RESOURCE(ribbon);
}

namespace kolta {
namespace viewer {
namespace ribbon {

namespace {

// The dynamic property holding the command id a button sends.
constexpr char kCommandId[] = "commandId";

QColor ToQColor(ColorRef c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

ColorRef ToColorRef(const QColor& c) {
    return static_cast<ColorRef>(c.red()) | (static_cast<ColorRef>(c.green()) << 8) |
           (static_cast<ColorRef>(c.blue()) << 16);
}

QIcon Swatch(ColorRef color, int size = 16) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x1f, 0x4e, 0x79));
    painter.setBrush(ToQColor(color));
    painter.drawRect(1, 1, size - 3, size - 3);
    return QIcon(pixmap);
}

QString Q(const std::wstring& text) {
    return QString::fromStdWString(text);
}

// "prompt\ntooltip": the tool-tip is the part after the line break, else the whole text.
void SetPrompt(QWidget* widget, QAction* action, UINT id) {
    if (!id) return;
    const QString text = Q(CStringTable::LoadString(id));
    if (text.isEmpty()) return;
    const int newline = text.indexOf(QLatin1Char('\n'));
    const QString tip = newline < 0 ? text : text.mid(newline + 1);
    const QString prompt = newline < 0 ? text : text.left(newline);
    if (widget) {
        widget->setToolTip(tip);
        widget->setStatusTip(prompt);
    }
    if (action) {
        action->setToolTip(tip);
        action->setStatusTip(prompt);
    }
}

// A caption as a button shows it: a prompt's second line, nothing for a key tip alone.
QString ButtonCaption(QString caption, bool isPrompt) {
    if (isPrompt) {
        const int newline = caption.indexOf(QLatin1Char('\n'));
        if (newline >= 0) caption = caption.mid(newline + 1);
    }
    if (caption.startsWith(QLatin1Char('\n'))) caption.clear();
    return caption;
}

// The button as wide as the widest of the captions it can show.
void KeepWidestCaption(QToolButton* button, const QStringList& captions) {
    const QString shown = button->text();
    int widest = 0;
    for (const QString& caption : captions) {
        button->setText(caption);
        widest = std::max(widest, button->sizeHint().width());
    }
    button->setText(shown);
    button->setFixedWidth(widest);
}

// A category's row of panels: when it is wider than the window, its arrows and the mouse wheel
// move it a panel at a time.
class PanelRow : public QScrollArea {
public:
    explicit PanelRow(QWidget* parent) : QScrollArea(parent) {
        connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
            if (action == QAbstractSlider::SliderSingleStepAdd) Step(1);
            if (action == QAbstractSlider::SliderSingleStepSub) Step(-1);
        });
    }

protected:
    void wheelEvent(QWheelEvent* event) override {
        const QPoint delta = event->angleDelta();
        m_wheel += delta.y() != 0 ? delta.y() : delta.x();
        // A notch is 120; finer wheels add up to one.
        while (m_wheel >= 120 || m_wheel <= -120) {
            const int direction = m_wheel > 0 ? -1 : 1;
            m_wheel += direction * 120;
            Step(direction);
        }
        event->accept();
    }

private:
    // The next panel where the first one stands at the start (or the row's end), or the previous one.
    void Step(int direction) {
        QScrollBar* bar = horizontalScrollBar();
        const int from = bar->value();
        int target = direction > 0 ? bar->maximum() : bar->minimum();
        std::vector<int> edges;
        if (QWidget* row = widget())
            for (QObject* child : row->children())
                if (auto* panel = qobject_cast<QWidget*>(child); panel && !panel->isHidden())
                    edges.push_back(panel->x());
        const int first = edges.empty() ? 0 : *std::min_element(edges.begin(), edges.end());
        for (int edge : edges) {
            const int at = edge - first;
            if (direction > 0 && at > from) target = std::min(target, at);
            if (direction < 0 && at < from) target = std::max(target, at);
        }
        bar->setSliderPosition(std::clamp(target, bar->minimum(), bar->maximum()));
    }

    int m_wheel = 0;
};

}  // namespace

// ---- colour button ----

CRibbonColorButton::CRibbonColorButton(UINT id, const QString& caption, QWidget* parent,
                                       std::function<void(UINT)> command)
    : QToolButton(parent), m_id(id), m_command(std::move(command)) {
    setObjectName(QStringLiteral("ribbonColor%1").arg(id));
    setText(caption);
    setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(this);
    QAction* automatic =
        menu->addAction(Swatch(m_automatic), QStringLiteral("&") + Q(CStringTable::LoadString(62403)));
    connect(automatic, &QAction::triggered, this, [this] { Choose(kNoColor); });
    auto* grid = new QWidget(menu);
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(2);
    layout->setContentsMargins(4, 4, 4, 4);
    const std::vector<ColorRef>& palette = Palette();
    for (size_t i = 0; i < palette.size(); ++i) {
        auto* cell = new QToolButton(grid);
        cell->setIcon(Swatch(palette[i], 14));
        cell->setAutoRaise(true);
        const ColorRef color = palette[i];
        connect(cell, &QToolButton::clicked, this, [this, menu, color] {
            menu->close();
            Choose(color);
        });
        layout->addWidget(cell, static_cast<int>(i / 8), static_cast<int>(i % 8));
    }
    auto* gridAction = new QWidgetAction(menu);
    gridAction->setDefaultWidget(grid);
    menu->addAction(gridAction);
    const QString other = Q(CStringTable::LoadString(62404));
    QAction* more = menu->addAction(QStringLiteral("&") + other);
    more->setToolTip(other);
    connect(more, &QAction::triggered, this, [this] { ChooseOther(); });
    setMenu(menu);
    connect(this, &QToolButton::clicked, this, [this] {
        if (m_command) m_command(m_id);
    });
    SetColor(m_color);
}

const std::vector<ColorRef>& CRibbonColorButton::Palette() {
    // Five rows of eight: greys, then strong, medium, pale and dark hues.
    static const std::vector<ColorRef> palette = {
        0x000000, 0x404040, 0x808080, 0xA0A0A0, 0xC0C0C0, 0xD8D8D8, 0xECECEC, 0xFFFFFF, 0x0000FF, 0x0080FF,
        0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF0080, 0x800080, 0x4040C0, 0x4080C0, 0x40C0C0, 0x40C040,
        0xC0C040, 0xC04040, 0xC04080, 0x804080, 0x8080FF, 0x80C0FF, 0x80FFFF, 0x80FF80, 0xFFFF80, 0xFF8080,
        0xFF80C0, 0xC080C0, 0x000080, 0x004080, 0x008080, 0x008000, 0x808000, 0x800000, 0x800040, 0x400040,
    };
    return palette;
}

void CRibbonColorButton::SetColor(ColorRef color) {
    m_color = color;
    setIcon(Swatch(GetEffectiveColor()));
}

void CRibbonColorButton::Choose(ColorRef color) {
    SetColor(color);
    if (m_command) m_command(m_id);
}

void CRibbonColorButton::ChooseOther() {
    const QColor chosen = QColorDialog::getColor(ToQColor(GetEffectiveColor()), window());
    if (chosen.isValid()) Choose(ToColorRef(chosen));
}

// ---- ribbon ----

CRibbonBar::CRibbonBar(CProcessEmluatorBar* bar, std::function<void(UINT)> command)
    : QObject(bar), m_bar(bar), m_command(std::move(command)) {}

void CRibbonBar::InitResources() {
    static const bool done = (InitRibbonResource(), true);
    (void)done;
}

QIcon CRibbonBar::Icon(const std::string& name) {
    InitResources();
    if (name.empty()) return {};
    const QString qname = QString::fromStdString(name);
    if (qname.startsWith(QLatin1Char(':'))) return QIcon(qname);
    return QIcon::fromTheme(qname);
}

void CRibbonBar::Build(const RibbonLayout& layout) {
    m_layout = layout;
    // Generic actions come from the desktop's icon theme, else from the one set-up installs.
    const QString kTheme = QStringLiteral("breeze");
    // Platforms without a desktop theme (offscreen, bare X servers) search only the resources.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir : QStandardPaths::locateAll(
             QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
        if (!paths.contains(dir)) paths << dir;
    QIcon::setThemeSearchPaths(paths);
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(kTheme);
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(kTheme);
    m_english = CStringTable::GetLanguage() == UiLanguage::English;
    m_bar->Panels()->setFixedHeight(112);
    BuildMainMenu();
    for (const RibbonCategory& category : m_layout.categories) {
        QWidget* page = m_bar->AddCategory(Q(CategoryCaption(category, m_english)));
        auto* pageLayout = new QHBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new PanelRow(page);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        auto* row = new QWidget(scroll);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(2, 2, 2, 0);
        rowLayout->setSpacing(2);
        for (const RibbonPanel& panel : category.panels)
            rowLayout->addWidget(BuildPanel(row, category, panel));
        rowLayout->addStretch(1);
        scroll->setWidget(row);
        pageLayout->addWidget(scroll);
    }
    BuildTabRow();
    // The frame keeps the two tolerance edits without showing them.
    for (const RibbonElement& element : m_layout.unplaced) {
        auto* edit = new QLineEdit(m_bar);
        edit->setObjectName(QStringLiteral("ribbonEdit%1").arg(element.id));
        edit->setFixedWidth(element.width);
        edit->hide();
        const UINT id = element.id;
        connect(edit, &QLineEdit::editingFinished, this, [this, id] { m_command(id); });
        m_edits[element.id] = edit;
    }
}

void CRibbonBar::BuildMainMenu() {
    const RibbonCategory& main = m_layout.main;
    m_mainButton = new QToolButton;
    m_mainButton->setObjectName(QStringLiteral("ribbonMainButton"));
    m_mainButton->setText(Q(CategoryCaption(main, m_english)));
    m_mainButton->setToolTip(m_mainButton->text());
    m_mainButton->setPopupMode(QToolButton::InstantPopup);
    m_mainButton->setMinimumSize(45, 22);
    auto* menu = new QMenu(m_mainButton);
    menu->setObjectName(QStringLiteral("ribbonMainMenu"));
    for (const RibbonPanel& panel : main.panels)
        for (const RibbonElement& element : panel.elements) {
            if (element.kind == ElementKind::Separator) {
                menu->addSeparator();
            } else if (element.kind == ElementKind::RecentFiles) {
                m_recentMenu = menu->addMenu(Q(ElementCaption(element, m_english)));
                m_recentMenu->setObjectName(QStringLiteral("ribbonRecentFiles"));
                m_recentMenu->setEnabled(false);
            } else {
                QAction* action = menu->addAction(Icon(element.icon), Q(ElementCaption(element, m_english)));
                SetPrompt(nullptr, action, element.id);
                // Shown here, taken by the frame's own shortcuts while the menu is closed.
                action->setShortcuts(FileCommandKeys(element.id));
                action->setShortcutContext(Qt::WidgetShortcut);
                const UINT id = element.id;
                connect(action, &QAction::triggered, this, [this, id] { m_command(id); });
                m_actions.emplace(id, action);
            }
        }
    m_mainButton->setMenu(menu);
    // The application button with the quick-access commands beside it.
    auto* corner = new QWidget;
    auto* layout = new QHBoxLayout(corner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_mainButton);
    for (UINT id : m_layout.quickAccess)
        for (const RibbonElement& element : main.panels.front().elements) {
            if (element.id != id) continue;
            auto* quick = new QToolButton(corner);
            quick->setObjectName(QStringLiteral("ribbonQuick%1").arg(id));
            quick->setIcon(Icon(element.icon));
            quick->setAutoRaise(true);
            SetPrompt(quick, nullptr, id);
            connect(quick, &QToolButton::clicked, this, [this, id] { m_command(id); });
            m_buttons.emplace(id, quick);
            layout->addWidget(quick);
            break;
        }
    m_bar->SetMainButton(corner);
}

void CRibbonBar::BuildTabRow() {
    QWidget* area = m_bar->TabRowArea();
    auto* layout = new QHBoxLayout(area);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->setSpacing(2);
    static const RibbonCategory none;
    for (const RibbonElement& element : m_layout.tabRow) {
        QToolButton* button = MakeButton(area, none, element, false);
        if (element.kind == ElementKind::MenuButton) {
            button->setMenu(MakeMenu(button, none, element.subItems));
            button->setPopupMode(QToolButton::InstantPopup);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        } else {
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            if (element.image >= 8) button->setIcon(QIcon());  // the strip has no such icon
        }
        layout->addWidget(button);
    }
}

QWidget* CRibbonBar::BuildPanel(QWidget* row, const RibbonCategory& category, const RibbonPanel& panel) {
    auto* frame = new QFrame(row);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setObjectName(QStringLiteral("ribbonPanel"));
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(2, 1, 2, 1);
    outer->setSpacing(0);
    auto* body = new QHBoxLayout;
    body->setSpacing(1);
    outer->addLayout(body, 1);
    // Small elements stack three to a column; a large one stands alone.
    QVBoxLayout* column = nullptr;
    int inColumn = 0;
    for (const RibbonElement& element : panel.elements) {
        bool large = false;
        QWidget* widget = BuildElement(frame, category, element, large);
        if (!widget) continue;
        if (large || element.kind == ElementKind::Separator) {
            column = nullptr;
            body->addWidget(widget);
            continue;
        }
        if (!column || inColumn == 3) {
            column = new QVBoxLayout;
            column->setSpacing(0);
            body->addLayout(column);
            inColumn = 0;
        }
        column->addWidget(widget);
        ++inColumn;
    }
    for (int i = 0; i < body->count(); ++i)
        if (auto* stack = qobject_cast<QVBoxLayout*>(body->itemAt(i)->layout())) stack->addStretch(1);
    auto* caption = new QLabel(Q(PanelCaption(panel, m_english)), frame);
    caption->setAlignment(Qt::AlignCenter);
    caption->setObjectName(QStringLiteral("ribbonPanelCaption"));
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
    caption->setPalette(palette);
    outer->addWidget(caption);
    return frame;
}

QToolButton* CRibbonBar::MakeButton(QWidget* parent, const RibbonCategory& category,
                                    const RibbonElement& element, bool large, QToolButton* made) {
    QToolButton* button = made ? made : new QToolButton(parent);
    button->setObjectName(QStringLiteral("ribbonButton%1").arg(element.id));
    button->setText(ButtonCaption(Q(ElementCaption(element, m_english)), element.captionIsPrompt));
    button->setIcon(Icon(element.icon));
    button->setAutoRaise(true);
    button->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    button->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    if (large) button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    SetPrompt(button, nullptr, element.id);
    const UINT id = element.id;
    button->setProperty(kCommandId, id);
    if (element.kind != ElementKind::MenuButton && element.kind != ElementKind::SealGallery)
        connect(button, &QToolButton::clicked, this,
                [this, button] { m_command(button->property(kCommandId).toUInt()); });
    m_buttons.emplace(id, button);
    m_buttonCategory[button] = &category;
    return button;
}

QMenu* CRibbonBar::MakeMenu(QWidget* parent, const RibbonCategory& category,
                            const std::vector<RibbonElement>& items) {
    (void)category;
    auto* menu = new QMenu(parent);
    for (const RibbonElement& item : items) {
        if (item.kind == ElementKind::Separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(Icon(item.icon), Q(ElementCaption(item, m_english)));
        SetPrompt(nullptr, action, item.id);
        const UINT id = item.id;
        connect(action, &QAction::triggered, this, [this, id] { m_command(id); });
        m_actions.emplace(id, action);
    }
    return menu;
}

QWidget* CRibbonBar::BuildElement(QWidget* panel, const RibbonCategory& category,
                                  const RibbonElement& element, bool& large) {
    large = false;
    switch (element.kind) {
        case ElementKind::Separator: {
            auto* line = new QFrame(panel);
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Sunken);
            return line;
        }
        case ElementKind::SealGallery: {
            // The gallery sends its id when a seal is picked in its drop-down.
            large = element.hasLarge;
            auto* gallery = new CSealListButton(element.id, panel, m_command);
            MakeButton(panel, category, element, large, gallery);
            m_seals[element.id] = gallery;
            return gallery;
        }
        case ElementKind::Button:
        case ElementKind::MenuButton:
            large = element.hasLarge;
            return MakeButton(panel, category, element, large);
        case ElementKind::SplitButton: {
            large = element.hasLarge;
            QToolButton* button = MakeButton(panel, category, element, large);
            button->setMenu(MakeMenu(button, category, element.subItems));
            button->setPopupMode(QToolButton::MenuButtonPopup);
            // One that shows its last choice is as wide as every choice, so that its neighbours stay.
            if (element.showsChoice) {
                QStringList captions{button->text()};
                for (const RibbonElement& item : element.subItems)
                    if (item.kind != ElementKind::Separator)
                        captions << ButtonCaption(Q(ElementCaption(item, m_english)), item.captionIsPrompt);
                KeepWidestCaption(button, captions);
            }
            return button;
        }
        case ElementKind::Edit:
        case ElementKind::ComboBox: {
            // Edits and combo boxes are widget actions: a label and the field.
            auto* holder = new QWidget;
            auto* layout = new QHBoxLayout(holder);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(2);
            const QString caption = Q(ElementCaption(element, m_english));
            if (!caption.isEmpty()) layout->addWidget(new QLabel(caption, holder));
            const UINT id = element.id;
            if (element.kind == ElementKind::Edit) {
                auto* edit = new QLineEdit(Q(element.text), holder);
                edit->setObjectName(QStringLiteral("ribbonEdit%1").arg(id));
                edit->setFixedWidth(element.width + 8);
                SetPrompt(edit, nullptr, id);
                connect(edit, &QLineEdit::editingFinished, this, [this, id] { m_command(id); });
                layout->addWidget(edit);
                m_edits[id] = edit;
            } else {
                auto* combo = new QComboBox(holder);
                combo->setObjectName(QStringLiteral("ribbonCombo%1").arg(id));
                combo->setEditable(element.editable);
                for (const std::wstring& item : element.items) combo->addItem(Q(item));
                combo->setCurrentIndex(element.selected);
                combo->setMinimumWidth(element.width + 24);
                SetPrompt(combo, nullptr, id);
                connect(combo, QOverload<int>::of(&QComboBox::activated), this,
                        [this, id](int) { m_command(id); });
                if (QLineEdit* edit = combo->lineEdit())
                    connect(edit, &QLineEdit::returnPressed, this, [this, id] { m_command(id); });
                layout->addWidget(combo);
                m_combos[id] = combo;
            }
            auto* action = new QWidgetAction(panel);
            action->setDefaultWidget(holder);
            QWidget* placed = action->requestWidget(panel);
            if (placed) placed->show();  // a default widget starts hidden
            return placed;
        }
        case ElementKind::Label:
            return new QLabel(Q(element.text), panel);
        case ElementKind::ColorButton: {
            auto* button =
                new CRibbonColorButton(element.id, Q(ElementCaption(element, m_english)), panel, m_command);
            button->SetColor(element.color);
            button->setAutoRaise(true);
            SetPrompt(button, nullptr, element.id);
            m_colors[element.id] = button;
            m_buttons.emplace(element.id, button);
            return button;
        }
        case ElementKind::TimeSlider: {
            QSlider* slider = m_bar->CreateTimeSlider();
            slider->setParent(panel);
            slider->show();
            return slider;
        }
        case ElementKind::RecentFiles:
            return nullptr;
    }
    return nullptr;
}

QToolButton* CRibbonBar::FindButton(UINT id) const {
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

QList<QKeySequence> CRibbonBar::FileCommandKeys(UINT id) {
    QKeySequence::StandardKey key;
    switch (id) {
        case ID_FILE_OPEN:
            key = QKeySequence::Open;
            break;
        case ID_FILE_SAVE:
            key = QKeySequence::Save;
            break;
        case ID_FILE_SAVE_AS:
            key = QKeySequence::SaveAs;
            break;
        case ID_FILE_CLOSE:
            key = QKeySequence::Close;
            break;
        default:
            return {};
    }
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    // A desktop without a Save As key gets the one most desktops use.
    if (keys.isEmpty() && key == QKeySequence::SaveAs) keys << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    return keys;
}

QAction* CRibbonBar::FindMenuAction(UINT id) const {
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QLineEdit* CRibbonBar::FindEdit(UINT id) const {
    const auto it = m_edits.find(id);
    return it == m_edits.end() ? nullptr : it->second;
}

QComboBox* CRibbonBar::FindCombo(UINT id) const {
    const auto it = m_combos.find(id);
    return it == m_combos.end() ? nullptr : it->second;
}

CSealListButton* CRibbonBar::FindSealGallery(UINT id) const {
    const auto it = m_seals.find(id);
    return it == m_seals.end() ? nullptr : it->second;
}

CRibbonColorButton* CRibbonBar::FindColorButton(UINT id) const {
    const auto it = m_colors.find(id);
    return it == m_colors.end() ? nullptr : it->second;
}

int CRibbonBar::CategoryCount() const {
    return m_bar->TabBar()->count();
}

void CRibbonBar::SetRibbonElementInfo(int image, const std::wstring& text, const std::wstring& toolTip,
                                      QToolButton* button) {
    if (!button) return;
    // The icon of the category's element that uses that image.
    auto find = [this, button, image]() -> const RibbonElement* {
        const auto category = m_buttonCategory.find(button);
        if (category == m_buttonCategory.end() || image < 0) return nullptr;
        for (const RibbonPanel& panel : category->second->panels)
            for (const RibbonElement& element : panel.elements) {
                if (element.image == image) return &element;
                for (const RibbonElement& sub : element.subItems)
                    if (sub.image == image) return &sub;
            }
        return nullptr;
    };
    if (const RibbonElement* element = find()) button->setIcon(Icon(element->icon));
    button->setText(Q(text));
    button->setToolTip(Q(toolTip));
    button->update();
}

UINT CRibbonBar::ElementId(QToolButton* button) const {
    return button ? button->property(kCommandId).toUInt() : 0;
}

void CRibbonBar::SetElementId(QToolButton* button, UINT id) {
    if (!button) return;
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it)
        if (it->second == button) {
            m_buttons.erase(it);
            break;
        }
    button->setProperty(kCommandId, id);
    // Ahead of any other element with that id.
    m_buttons.emplace_hint(m_buttons.lower_bound(id), id, button);
}

void CRibbonBar::UpdateCommandUI(const std::function<bool(CCmdUI&)>& update) {
    auto apply = [&update](UINT id, QWidget* widget, QAction* action) {
        if (!widget && !action) return;
        CCmdUI ui(id);
        // The state the last update gave the element: a disabled ancestor (the window behind a
        // modal dialog) leaves the element's own state alone.
        ui.m_enabled = action ? action->isEnabled() : !widget->testAttribute(Qt::WA_ForceDisabled);
        if (auto* button = qobject_cast<QToolButton*>(widget)) ui.m_check = button->isChecked() ? 1 : 0;
        if (action) ui.m_check = action->isChecked() ? 1 : 0;
        if (!update(ui)) return;
        if (widget) widget->setEnabled(ui.m_enabled);
        if (action) action->setEnabled(ui.m_enabled);
        if (auto* button = qobject_cast<QToolButton*>(widget)) {
            button->setCheckable(ui.m_check != 0 || button->isChecked());
            button->setChecked(ui.m_check != 0);
            if (!ui.m_text.empty()) button->setText(Q(ui.m_text));
        }
        if (action && ui.m_check) {
            action->setCheckable(true);
            action->setChecked(true);
        } else if (action && action->isCheckable()) {
            action->setChecked(false);
        }
    };
    // An update may give a button another id or remove a whole panel: the elements as they stand
    // before, each skipped once it is gone.
    auto snapshot = [](const auto& table) {
        using Element = std::remove_pointer_t<typename std::decay_t<decltype(table)>::mapped_type>;
        std::vector<std::pair<UINT, QPointer<Element>>> out;
        for (const auto& [id, element] : table) out.emplace_back(id, element);
        return out;
    };
    const auto buttons = snapshot(m_buttons);
    const auto actions = snapshot(m_actions);
    const auto edits = snapshot(m_edits);
    const auto combos = snapshot(m_combos);
    for (const auto& [id, button] : buttons)
        if (button) apply(id, button, nullptr);
    for (const auto& [id, action] : actions)
        if (action) apply(id, nullptr, action);
    for (const auto& [id, edit] : edits)
        if (edit) apply(id, edit, nullptr);
    for (const auto& [id, combo] : combos)
        if (combo) apply(id, combo, nullptr);
}

QWidget* CRibbonBar::AddPanel(UINT categoryCaptionId, const RibbonPanel& panel) {
    for (std::size_t i = 0; i < m_layout.categories.size(); ++i) {
        RibbonCategory& category = m_layout.categories[i];
        if (category.captionId != categoryCaptionId) continue;
        QWidget* page = m_bar->Panels()->widget(static_cast<int>(i));
        auto* scroll = page ? page->findChild<QScrollArea*>() : nullptr;
        QWidget* row = scroll ? scroll->widget() : nullptr;
        auto* rowLayout = row ? qobject_cast<QHBoxLayout*>(row->layout()) : nullptr;
        if (!rowLayout) return nullptr;
        // The category's images find the new elements' icons too.
        category.panels.push_back(panel);
        QWidget* built = BuildPanel(row, category, category.panels.back());
        built->setProperty("addedPanel", panel.captionId);
        rowLayout->insertWidget(rowLayout->count() - 1, built);
        return built;
    }
    return nullptr;
}

void CRibbonBar::RemovePanel(QWidget* panel) {
    if (!panel) return;
    auto inside = [panel](const QObject* object) {
        for (; object; object = object->parent())
            if (object == panel) return true;
        return false;
    };
    auto forget = [&inside](auto& table) {
        for (auto it = table.begin(); it != table.end();)
            it = inside(it->second) ? table.erase(it) : std::next(it);
    };
    forget(m_buttons);
    forget(m_actions);
    forget(m_edits);
    forget(m_combos);
    forget(m_colors);
    for (auto it = m_buttonCategory.begin(); it != m_buttonCategory.end();)
        it = inside(it->first) ? m_buttonCategory.erase(it) : std::next(it);
    const UINT caption = panel->property("addedPanel").toUInt();
    for (RibbonCategory& category : m_layout.categories)
        for (auto it = category.panels.begin(); it != category.panels.end(); ++it)
            if (caption && it->captionId == caption && &*it == &category.panels.back()) {
                category.panels.erase(it);
                break;
            }
    delete panel;
}

void CRibbonBar::SetRecentFiles(const std::vector<std::filesystem::path>& files,
                                std::function<void(const std::filesystem::path&)> open) {
    if (!m_recentMenu) return;
    m_recentMenu->clear();
    int n = 0;
    for (const std::filesystem::path& file : files) {
        QAction* action = m_recentMenu->addAction(
            QStringLiteral("&%1 %2").arg(++n).arg(Q(Mox_Platform::PathToWString(file.filename()))));
        action->setToolTip(Q(Mox_Platform::PathToWString(file)));
        connect(action, &QAction::triggered, this, [open, file] {
            if (open) open(file);
        });
    }
    m_recentMenu->setEnabled(!files.empty());
}

}  // namespace ribbon
}  // namespace viewer
}  // namespace kolta
