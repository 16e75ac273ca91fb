#pragma once

#include <QWidget>

#include "KoltaConfig.pb.h"

class CKoltaDoc;
class SoSeparator;
class View3DInventorViewer;

// The 3-D view: the frame's central widget, hosting the viewer that shows the document's
// scene document (an empty scene while no model is open).
class CKoltaView : public QWidget {
public:
    explicit CKoltaView(QWidget* parent = nullptr);
    ~CKoltaView() override;

    void SetDocument(CKoltaDoc* document);
    CKoltaDoc* GetDocument() const { return m_pDocument; }
    View3DInventorViewer* GetViewer() const { return m_pViewer; }

    // Shows the document's scene document again (after an open or a close).
    void OnUpdate();
    // The display settings of the configuration: background and the viewer's look.
    void ApplyConfig(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config);

private:
    CKoltaDoc* m_pDocument = nullptr;
    View3DInventorViewer* m_pViewer = nullptr;
    SoSeparator* m_pEmptyScene = nullptr;
};
