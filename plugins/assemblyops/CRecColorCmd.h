#pragma once

// A colour change of the selected parts and PMI to a colour the user chooses, recorded as colour
// keys of the current animation; on success the scene takes the colour at once.

#include <functional>
#include <memory>

#include "AssemblyOpsExport.h"
#include "CBaseCmdObj.h"

class CRecColorCmdP;
class QColor;
class QWidget;

class ASSEMBLYOPS_API CRecColorCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CRecColorCmd)
public:
    // Asks for a colour, starting at the given one; false when the user cancels.
    using ColorChooser = std::function<bool(QWidget* parent, QColor& colour)>;

    CRecColorCmd();
    ~CRecColorCmd() override;
    void Init() override;
    int Run() override;

    // Replaces the colour dialog (tests); an empty chooser brings it back. Returns the old one.
    static ColorChooser SetColorChooser(ColorChooser chooser);

private:
    std::unique_ptr<CRecColorCmdP> d;
};
