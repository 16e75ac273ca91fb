#include "AssemblyOpsCmd.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "KoltaScreenPlace.h"
#include "core/SoKAF_Value.h"

namespace assemblyops {

void* PointerParam(const CBaseCmdObj& cmd, const wchar_t* name) {
    SoKAF_Value value;
    void* pointer = nullptr;
    if (cmd.GetParamValue(name, value) != 0 || value.getValue(&pointer) != 0) return nullptr;
    return pointer;
}

NS_AnimEngine::CAnimEngineManager* AnimationManagerOf(const CBaseCmdObj& cmd) {
    return static_cast<NS_AnimEngine::CAnimEngineManager*>(PointerParam(cmd, L"AEManager"));
}

void PlaceInMainCorner(QWidget* dialog) {
    QWidget* main = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!main) return;
    const QRect frame = main->frameGeometry();
    const QSize size = dialog->frameGeometry().size();
    dialog->move(frame.right() - 10 - size.width() + 1, frame.bottom() - 35 - size.height() + 1);
    kolta::platform::PlaceAgainWhenFramed(dialog, [dialog] { PlaceInMainCorner(dialog); });
}

QWidget* UpDownArrows(QWidget* parent, const char* name, std::function<void(int)> step) {
    auto* box = new QWidget(parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int delta : {-1, 1}) {
        auto* button = new QToolButton(box);
        button->setObjectName(delta < 0 ? QStringLiteral("up") : QStringLiteral("down"));
        button->setArrowType(delta < 0 ? Qt::UpArrow : Qt::DownArrow);
        button->setFixedSize(16, 11);
        QObject::connect(button, &QToolButton::clicked, box, [step, delta] { step(delta); });
        layout->addWidget(button);
    }
    return box;
}

}  // namespace assemblyops
