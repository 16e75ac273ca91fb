#include "CIpProcessEmluatorBar.h"

CIpProcessEmluatorBar::CIpProcessEmluatorBar(const QString& title, QWidget* parent)
    : QToolBar(title, parent) {}
