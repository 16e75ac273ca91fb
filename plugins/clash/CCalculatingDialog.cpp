#include "CCalculatingDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CCollisionManager.h"
#include "CStringTable.h"

using kolta::platform::Text;

CCalculatingDialog::CCalculatingDialog(QWidget* parent, CCollisionManager* engine)
    : QDialog(parent), m_engine(engine), m_cancel(new QPushButton(Text("取消", "Cancel"), this)) {
    setWindowTitle(Text("提示", "Clash Check"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(Text("正在进行干涉检测，请稍候...", "Checking for clashes, please wait..."), this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &CCalculatingDialog::reject);
}

bool CCalculatingDialog::OpenFor(bool runEnded) {
    m_cancelled = false;
    m_cancel->setEnabled(true);
    if (runEnded) return false;
    show();
    raise();
    return true;
}

void CCalculatingDialog::CloseRun() {
    if (isVisible()) done(m_cancelled ? QDialog::Rejected : QDialog::Accepted);
}

void CCalculatingDialog::reject() {
    if (m_cancelled) return;
    m_cancelled = true;
    m_cancel->setEnabled(false);
    if (m_engine && m_engine->IsRunning()) m_engine->RequestStop();
}
