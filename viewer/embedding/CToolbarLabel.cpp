#include "CToolbarLabel.h"

#include <QEvent>

CToolbarLabel::CToolbarLabel(const QString& text, UINT id, QWidget* parent)
    : QLabel(text, parent), m_nID(id) {
    KeepEnabledLook();
}

void CToolbarLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && palette().color(QPalette::Disabled, QPalette::WindowText) !=
                                                      palette().color(QPalette::Active, QPalette::WindowText))
        KeepEnabledLook();
}

// The disabled colours are the enabled ones.
void CToolbarLabel::KeepEnabledLook() {
    QPalette look = palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::Window})
        look.setColor(QPalette::Disabled, role, look.color(QPalette::Active, role));
    setPalette(look);
}
