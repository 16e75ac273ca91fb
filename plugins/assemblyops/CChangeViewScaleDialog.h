#pragma once

// The dialog of CChangeViewScaleCmd: the factor in an edit ("%.4f") and buddy-less arrows in
// steps of 0.1 (positions 2 to 1000, factor x 10). The arrows zoom the viewer's camera at once;
// OK checks the typed factor (above 0, at most 10000), stores it in the model view and zooms;
// closing ends the command without storing.

#include <QDialog>

#include "AssemblyOpsExport.h"

class CBaseCmdObj;
class QLineEdit;
class SoKAF_ModelDisplay;
class View3DInventorViewer;

class ASSEMBLYOPS_API CChangeViewScaleDialog : public QDialog {
public:
    CChangeViewScaleDialog(QWidget* parent, CBaseCmdObj* command, View3DInventorViewer* viewer);

    // Takes the model view (may be null) and shows its stored factor.
    void BindView(SoKAF_ModelDisplay* view);
    void SetInitCameraHeight(float height) { m_initCameraHeight = height; }

    // One step of the arrows: +1 up, -1 down. Steps that would leave 2 to 1000 do nothing.
    void OnDeltaPos(int delta);
    int Position() const { return m_position; }
    float Scale() const { return m_scale; }
    QLineEdit* ScaleEdit() const { return m_edit; }

    void accept() override;
    void reject() override;

private:
    void Zoom() const;
    void EndCommand();

    CBaseCmdObj* m_command;
    View3DInventorViewer* m_viewer;
    SoKAF_ModelDisplay* m_view = nullptr;
    float m_scale = 1.0f;
    float m_initCameraHeight = 1.0f;  // kept for the caller; the zoom uses the scene's own
    QLineEdit* m_edit = nullptr;
    int m_position = 10;
};
