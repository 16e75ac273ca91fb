#include "CColorMapEditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <iterator>

#include "CTaskPropertyPage.h"
#include "TaskOptionsText.h"

using namespace QUORIXSOFT::KA::TASK;
using taskoptions::Named;

namespace {

void SetColour(KAFRGB* rgb, const int* v) {
    rgb->set_ir(v[0]);
    rgb->set_ig(v[1]);
    rgb->set_ib(v[2]);
}

}  // namespace

CColorMapEditor::CColorMapEditor(const ColorMapLayout& layout, QWidget* parent)
    : QWidget(parent), m_layout(layout) {
    // The single dialog's fixed texts are its Chinese template's, shown in English by the English
    // interface.
    auto text = [](unsigned id) { return taskoptions::Text(id); };
    auto* grid = new QGridLayout(this);
    const char* names[2] = {"CAD:", "KAF:"};
    const char* components[3] = {"R:", "G:", "B:"};
    for (int row = 0; row < 2; ++row) {
        grid->addWidget(Named(new QLabel(QString::fromLatin1(names[row]), this), layout.labels[row]), row, 0);
        for (int c = 0; c < 3; ++c) {
            const int index = row * 3 + c;
            grid->addWidget(new QLabel(QString::fromLatin1(components[c]), this), row, 1 + 2 * c);
            m_edits[index] = Named(new QLineEdit(this), layout.edits[index]);
            m_edits[index]->setMaximumWidth(60);
            grid->addWidget(m_edits[index], row, 2 + 2 * c);
        }
    }
    m_list = Named(new QComboBox(this), layout.list);
    auto* add = Named(new QPushButton(text(2030), this), layout.addButton);
    auto* del = Named(new QPushButton(text(2031), this), layout.deleteButton);
    auto* apply = Named(new QPushButton(text(2032), this), layout.applyButton);
    auto* listRow = new QHBoxLayout;
    if (layout.listLabel)
        listRow->addWidget(
            Named(new QLabel(taskoptions::Text("匹配列表：", "Match list:"), this), layout.listLabel));
    listRow->addWidget(m_list, 1);
    grid->addLayout(listRow, 2, 0, 1, 7);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addWidget(apply);
    buttons->addStretch(1);
    grid->addLayout(buttons, 3, 0, 1, 7);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(7, 1);

    for (int i = 0; i < 6; ++i) taskoptions::ShowNumber(m_edits[i], m_values[i]);

    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(del, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(apply, &QPushButton::clicked, this, [this] { OnApplyButton(); });
    connect(m_list, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { ShowMapping(index); });
}

QString CColorMapEditor::Entry(int position) const {
    return m_layout.entryPrefix + QString::number(position);
}

void CColorMapEditor::FillList() {
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    for (int i = 0; i < m_task->specialcolormap_size(); ++i) m_list->addItem(Entry(i + 1));
}

void CColorMapEditor::ShowMapping(int index) {
    if (index < 0 || index >= m_task->specialcolormap_size()) return;
    const ColorMap& map = m_task->specialcolormap(index);
    const KAFRGB* colours[2] = {&map.rgb_mapping(), &map.rgb_mapped()};
    for (int k = 0; k < 2; ++k) {
        m_values[k * 3] = colours[k]->ir();
        m_values[k * 3 + 1] = colours[k]->ig();
        m_values[k * 3 + 2] = colours[k]->ib();
    }
    for (int i = 0; i < 6; ++i) taskoptions::ShowNumber(m_edits[i], m_values[i]);
}

void CColorMapEditor::Init() {
    FillList();
    for (int i = 0; i < 6; ++i) taskoptions::ShowNumber(m_edits[i], m_values[i]);
    if (m_task->specialcolormap_size() > 0) {
        const QSignalBlocker quiet(m_list);
        m_list->setCurrentIndex(0);
        ShowMapping(0);
    }
}

bool CColorMapEditor::ReadEdits() {
    int values[6];
    for (int i = 0; i < 6; ++i)
        if (!taskoptions::ReadNumber(m_edits[i], values[i], -2, 255)) return false;
    std::copy(std::begin(values), std::end(values), m_values);
    return true;
}

void CColorMapEditor::KeepEdits() {
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        const int v = m_edits[i]->text().trimmed().toInt(&ok);
        if (ok) m_values[i] = v;
    }
}

void CColorMapEditor::OnAdd() {
    if (!ReadEdits()) return;
    ColorMap* map = m_task->add_specialcolormap();
    SetColour(map->mutable_rgb_mapping(), m_values);
    SetColour(map->mutable_rgb_mapped(), m_values + 3);
    const QSignalBlocker quiet(m_list);
    m_list->addItem(Entry(m_task->specialcolormap_size()));
    m_list->setCurrentIndex(m_list->count() - 1);
}

void CColorMapEditor::OnDelete() {
    if (!ReadEdits()) return;
    const int index = m_list->currentIndex();
    if (index < 0 || index >= m_task->specialcolormap_size()) return;
    m_task->mutable_specialcolormap()->DeleteSubrange(index, 1);
    FillList();
    if (m_task->specialcolormap_size() > 0) {
        const QSignalBlocker quiet(m_list);
        m_list->setCurrentIndex(0);
        ShowMapping(0);
    }
}

void CColorMapEditor::OnApplyButton() {
    if (!ReadEdits()) return;
    const int index = m_list->currentIndex();
    if (index < 0 || index >= m_task->specialcolormap_size()) return;
    ColorMap* map = m_task->mutable_specialcolormap(index);
    SetColour(map->mutable_rgb_mapping(), m_values);
    SetColour(map->mutable_rgb_mapped(), m_values + 3);
}
