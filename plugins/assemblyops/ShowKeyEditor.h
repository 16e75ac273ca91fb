#pragma once

// The viewer's entry to the key-frame editor, looked up by name in the loaded plug-in. The pane
// gets the editor (made once) filled from the scene document and the recorder's current
// animation manager; null documents empty an existing editor. The pane shows exactly while
// recording is on. The result carries no meaning.

#include "AssemblyOpsExport.h"

class QDockWidget;
class SoKAF_MainDoc;
class View3DInventorViewer;

extern "C" ASSEMBLYOPS_API int ShowKeyEditor(QDockWidget* pane, View3DInventorViewer* viewer,
                                             SoKAF_MainDoc* document, SoKAF_MainDoc* sceneDocument);
