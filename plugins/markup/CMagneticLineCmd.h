#pragma once

// The magnetic-line commands: drawing a new guide line in screen space with two clicks (24719)
// and editing the selected line's name, effect, length and arrangement (24721).

#include <Inventor/SbColor4f.h>
#include <Inventor/SbVec2f.h>

#include "CBaseCmdObj.h"

class CMagneticLinePropertyDlg;
class CPointMarker;
class SoKAF_MagneticLineKit;
class SoKAF_NodeKit;

class CMagneticLineCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CMagneticLineCmd)
public:
    enum : int { LINE_PREVIEW = 1, LINE_COMMIT = 2, LINE_END = 3 };

    CMagneticLineCmd();
    ~CMagneticLineCmd() override;

    void Init() override;
    int Run() override;
    void Finish() override;
    void Mouse_LButtonDown(SoEventCallback* cb) override;
    void Location2EventCB(SoEventCallback* cb) override;
    void UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value& value) override;

    // Ends in relative screen coordinates (0 to 1 across the view, y up).
    SbVec2f m_StartPnt{0, 0};
    SbVec2f m_EndPnt{0, 0};

private:
    SbVec2f relative(const SbVec2s& pixel) const;
    void preview();
    void commit();
    void removePreview();

    CPointMarker* m_pMarker = nullptr;
    SbColor4f m_highlight{1, 0, 0, 0};
    SbColor4f m_display{0, 0, 1, 0};
    SoKAF_MagneticLineKit* m_pPreview = nullptr;
    int m_savedFilter = 0;
};

class CMagneticLinePropertySetCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CMagneticLinePropertySetCmd)
public:
    enum : int { PROPERTY_IGNORED = 1, PROPERTY_APPLY = 3 };

    CMagneticLinePropertySetCmd();
    ~CMagneticLinePropertySetCmd() override;

    void Init() override;
    int Run() override;
    void UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value& value) override;

    // The line's ends in pixels of the view.
    void GetSEPnt(SbVec2f& start, SbVec2f& end) const;
    void InitPropertySetDlg();
    void FinishPropertySetDlg();

    SoKAF_MagneticLineKit* GetLineKit() const { return m_pLineKit; }
    CMagneticLinePropertyDlg* GetDialog() const { return m_pDialog; }

private:
    float pixelsPerInch() const;

    CMagneticLinePropertyDlg* m_pDialog = nullptr;
    SoKAF_MagneticLineKit* m_pLineKit = nullptr;
    SoKAF_NodeKit* m_pNodeKit = nullptr;  // the node kit of the line's feature
};

// Millimetres shown for a line length in pixels at a screen resolution, the end handle aside, and
// the pixel length that a length in millimetres asks for (the sign turns the line around).
float MagneticLineMillimetres(float pixels, float pixelsPerInch);
float MagneticLinePixels(float millimetres, float pixelsPerInch);
