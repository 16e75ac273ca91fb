#pragma once

// A walk over what a widget tree shows (titles, labels, buttons, lists, menus, tips), checking every
// text for CJK characters, with a picture of each window walked. Header-only: its users link Qt's
// widgets themselves.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "KoltaTestText.h"

namespace koltatest {

// Every text a widget tree shows, checked for CJK characters; pictures of its windows.
class TextWalk {
public:
    // Pictures of the windows walked go to that folder (none without one).
    explicit TextWalk(std::filesystem::path pictures = {}) : m_pictures(std::move(pictures)) {}

    void Check(const QString& where, const QString& text) {
        if (text.isEmpty()) return;
        ++m_texts;
        if (koltatest::FindCjk(text.toStdWString()) != std::wstring::npos)
            m_findings.insert((where + ": " + text).toStdString());
    }
    void Check(const QString& where, const std::wstring& text) {
        Check(where, QString::fromStdWString(text));
    }

    void Action(const QString& where, QAction* action) {
        if (!action || action->isSeparator()) {
            if (action && action->menu()) Menu(where, action->menu());
            return;
        }
        const QString here = where + " / " + action->text();
        Check(here, action->text());
        Check(here + " (tip)", action->toolTip());
        Check(here + " (status)", action->statusTip());
        if (action->menu()) Menu(here, action->menu());
    }

    void Menu(const QString& where, QMenu* menu) {
        if (!menu || !m_menus.insert(menu).second) return;
        Check(where + " (menu)", menu->title());
        for (QAction* action : menu->actions()) Action(where, action);
    }

    void Model(const QString& where, const QAbstractItemModel* model, const QModelIndex& parent = {}) {
        if (!model) return;
        if (!parent.isValid()) {
            for (int c = 0; c < model->columnCount(); ++c)
                Check(where + " (header)", model->headerData(c, Qt::Horizontal).toString());
        }
        const int rows = std::min(model->rowCount(parent), 2000);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < model->columnCount(parent); ++c) {
                const QModelIndex index = model->index(r, c, parent);
                Check(where, model->data(index, Qt::DisplayRole).toString());
                Check(where + " (tip)", model->data(index, Qt::ToolTipRole).toString());
                if (c == 0 && model->hasChildren(index)) Model(where, model, index);
            }
    }

    // What a widget shows: hidden widgets (pages not chosen, pop-ups not open) are walked when
    // they show; menus are reached through their actions.
    void Widget(const QString& where, QWidget* widget) {
        if (!widget || !widget->isVisible()) return;
        const QString here = where + "/" + QString::fromLatin1(widget->metaObject()->className()) +
                             (widget->objectName().isEmpty() ? QString() : "#" + widget->objectName());
        if (widget->isWindow() || qobject_cast<QDockWidget*>(widget))
            Check(here + " (title)", widget->windowTitle());
        Check(here + " (tip)", widget->toolTip());
        Check(here + " (status)", widget->statusTip());
        Check(here + " (what's this)", widget->whatsThis());
        if (auto* label = qobject_cast<QLabel*>(widget)) Check(here, label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) Check(here, button->text());
        if (auto* group = qobject_cast<QGroupBox*>(widget)) Check(here, group->title());
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            Check(here, edit->text());
            Check(here + " (placeholder)", edit->placeholderText());
        }
        if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) Check(here, text->toPlainText());
        if (auto* text = qobject_cast<QTextEdit*>(widget)) Check(here, text->toPlainText());
        if (auto* combo = qobject_cast<QComboBox*>(widget)) Model(here, combo->model());
        if (auto* tabs = qobject_cast<QTabBar*>(widget))
            for (int i = 0; i < tabs->count(); ++i) {
                Check(here, tabs->tabText(i));
                Check(here + " (tip)", tabs->tabToolTip(i));
            }
        if (auto* view = qobject_cast<QAbstractItemView*>(widget))
            if (!qobject_cast<QHeaderView*>(widget)) Model(here, view->model());
        if (auto* menu = qobject_cast<QMenu*>(widget)) Menu(here, menu);
        if (auto* button = qobject_cast<QToolButton*>(widget)) Menu(here, button->menu());
        for (QAction* action : widget->actions()) Action(here, action);
        for (QObject* child : widget->children())
            if (auto* w = qobject_cast<QWidget*>(child)) Widget(here, w);
    }

    // A window's texts, and its picture under its name (once a name).
    void Window(const QString& name, QWidget* window) {
        if (!window) return;
        m_menus.clear();
        Widget(name, window);
        if (!window->isVisible() || !m_windows.insert(name).second || m_pictures.empty()) return;
        std::filesystem::create_directories(m_pictures);
        QString file = name;
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("-"));
        window->grab().save(QString::fromStdString((m_pictures / (file.toStdString() + ".png")).string()));
    }

    const std::set<std::string>& Findings() const { return m_findings; }
    int Texts() const { return m_texts; }
    int Windows() const { return int(m_windows.size()); }

private:
    std::set<std::string> m_findings;
    std::set<QMenu*> m_menus;
    std::set<QString> m_windows;
    std::filesystem::path m_pictures;
    int m_texts = 0;
};

}  // namespace koltatest
