#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "RibbonLayout.h"

class CCmdUI;
class CProcessEmluatorBar;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;

namespace kolta {
namespace viewer {
namespace ribbon {

class CSealListButton;

// A button showing a colour, with a menu of the automatic colour, a palette and "other
// colours" (QColorDialog). Colours are Windows colour values; -1 (kNoColor) stands for
// the automatic colour.
class CRibbonColorButton : public QToolButton {
public:
    CRibbonColorButton(UINT id, const QString& caption, QWidget* parent, std::function<void(UINT)> command);

    ColorRef GetColor() const { return m_color; }
    void SetColor(ColorRef color);
    ColorRef GetAutomaticColor() const { return m_automatic; }
    // The colour a command applies: the colour, or the automatic one when there is none.
    ColorRef GetEffectiveColor() const { return m_color == kNoColor ? m_automatic : m_color; }
    // The palette offered in the menu, row by row.
    static const std::vector<ColorRef>& Palette();
    // Picks a colour as the menu would: sets it and sends the button's command.
    void Choose(ColorRef color);

private:
    void ChooseOther();

    UINT m_id;
    ColorRef m_color = 0xFF0000;
    ColorRef m_automatic = 0;
    std::function<void(UINT)> m_command;
};

// Builds the ribbon's widgets from its layout into the frame's ribbon area and keeps the
// elements by command id. Clicking an element sends its command id.
class CRibbonBar : public QObject {
public:
    CRibbonBar(CProcessEmluatorBar* bar, std::function<void(UINT)> command);

    void Build(const RibbonLayout& layout);
    const RibbonLayout& Layout() const { return m_layout; }

    // The application button and its menu (the main panel).
    QToolButton* MainButton() const { return m_mainButton; }
    QToolButton* FindButton(UINT id) const;
    QAction* FindMenuAction(UINT id) const;  // items of split, menu and main buttons
    QLineEdit* FindEdit(UINT id) const;
    QComboBox* FindCombo(UINT id) const;
    CRibbonColorButton* FindColorButton(UINT id) const;
    // The seal gallery with that id; null when there is none.
    CSealListButton* FindSealGallery(UINT id) const;
    int CategoryCount() const;

    // A button's image (an index into its category's images; -1 none), caption and tool-tip.
    // Nothing for a null button.
    void SetRibbonElementInfo(int image, const std::wstring& text, const std::wstring& toolTip,
                              QToolButton* button);

    // The command id a button sends, and giving it another (a split button showing its last
    // choice); FindButton then finds it under the new id.
    UINT ElementId(QToolButton* button) const;
    void SetElementId(QToolButton* button, UINT id);

    // Asks `update` about every element with a command id and applies what it leaves:
    // enabled state, tick, and text when set. `update` starts from the element's own state and
    // returns false when nothing handled it; the element then keeps its state.
    void UpdateCommandUI(const std::function<bool(CCmdUI&)>& update);

    // A panel added to the end of the category with that caption id after the ribbon was built,
    // and removing it again (its elements are forgotten); null when there is no such category.
    QWidget* AddPanel(UINT categoryCaptionId, const RibbonPanel& panel);
    void RemovePanel(QWidget* panel);

    // The recent-files list of the main panel; choosing an entry calls `open`.
    void SetRecentFiles(const std::vector<std::filesystem::path>& files,
                        std::function<void(const std::filesystem::path&)> open);

    // The desktop's usual keys of the file commands (open, save, save as, close); none for other
    // ids. The main menu shows them beside its items; the frame binds them.
    static QList<QKeySequence> FileCommandKeys(UINT id);

    // The icon of an element: its own compiled-in SVG or the desktop theme's icon.
    static QIcon Icon(const std::string& name);
    // Registers the compiled-in icons (done by Icon and Build).
    static void InitResources();

private:
    QWidget* BuildPanel(QWidget* row, const RibbonCategory& category, const RibbonPanel& panel);
    QWidget* BuildElement(QWidget* panel, const RibbonCategory& category, const RibbonElement& element,
                          bool& large);
    // made: a button of a derived class to set up (null: a plain one).
    QToolButton* MakeButton(QWidget* parent, const RibbonCategory& category, const RibbonElement& element,
                            bool large, QToolButton* made = nullptr);
    QMenu* MakeMenu(QWidget* parent, const RibbonCategory& category, const std::vector<RibbonElement>& items);
    void BuildMainMenu();
    void BuildTabRow();

    CProcessEmluatorBar* m_bar;
    std::function<void(UINT)> m_command;
    RibbonLayout m_layout;
    bool m_english = false;
    QToolButton* m_mainButton = nullptr;
    QMenu* m_recentMenu = nullptr;
    std::multimap<UINT, QToolButton*> m_buttons;
    std::multimap<UINT, QAction*> m_actions;
    std::map<UINT, QLineEdit*> m_edits;
    std::map<UINT, QComboBox*> m_combos;
    std::map<UINT, CRibbonColorButton*> m_colors;
    std::map<UINT, CSealListButton*> m_seals;
    std::map<QToolButton*, const RibbonCategory*> m_buttonCategory;
};

}  // namespace ribbon
}  // namespace viewer
}  // namespace kolta
