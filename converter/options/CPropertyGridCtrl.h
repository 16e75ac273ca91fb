#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include "TaskOptionsDlgExport.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// A property list: groups (which may hold groups) of named values in two columns, name and
// value. Every value is a text; a value with options accepts only its options (edited in a drop
// list), a number only a number (edited in a line edit that takes digits). The selected
// property's name and description show below the list; a changed value is shown in bold.
class TASKOPTIONSDLG_API CPropertyGridCtrl : public QWidget {
public:
    enum ValueKind { kText, kNumber, kOptions };

    explicit CPropertyGridCtrl(QWidget* parent = nullptr);

    void SetHeader(const QString& name, const QString& value);
    // A group at the top, or inside another group.
    QTreeWidgetItem* AddGroup(const QString& name, QTreeWidgetItem* parent = nullptr);
    // A property of a group; options given make it a property with options.
    QTreeWidgetItem* AddProperty(QTreeWidgetItem* group, const QString& name, const QString& value,
                                 const QString& description, ValueKind kind = kText,
                                 const QStringList& options = {});
    void ExpandAll();

    QString Value(const QTreeWidgetItem* property) const;
    // The user's edit; false (nothing changed) for a text that is not one of the options.
    bool SetValue(QTreeWidgetItem* property, const QString& value);
    bool IsChanged(const QTreeWidgetItem* property) const;
    QStringList Options(const QTreeWidgetItem* property) const;
    ValueKind Kind(const QTreeWidgetItem* property) const;
    // Selects a property, which shows its description.
    void Select(QTreeWidgetItem* property);

    QTreeWidget* Tree() const { return m_tree; }
    // The description area: name and description of the selected property.
    QString DescriptionText() const;

private:
    void ShowDescription(QTreeWidgetItem* item);
    void MarkChanged(QTreeWidgetItem* item);

    QTreeWidget* m_tree = nullptr;
    QLabel* m_descriptionName = nullptr;
    QLabel* m_description = nullptr;
};
