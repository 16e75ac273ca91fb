#pragma once

#include <Inventor/SbVec2f.h>
#include <Inventor/SbVec2s.h>
#include <Inventor/lists/SoPathList.h>

#include <map>
#include <string>

#include "core/SoKAF_EntityKit.h"

class Mox_Feat_MagneticLine;
class Mox_Node;
class SbViewVolume;
class SbViewportRegion;
class SoHandleEventAction;
class SoKAF_FdtKit;
class SoKAF_MagneticLineKitP;

// One note held by a magnetic line: its place along the line (0 start, 1 end; -1 until known).
struct FdtInf {
    float ratio = -1.0f;
    SoKAF_FdtKit* fdtKit = nullptr;  // not owned
};

// A guide line drawn in screen space (ends in normalised viewport coordinates) with a square and
// a triangle marker at each end, drawn over everything and never cut by clip planes. It writes its
// ends, arrangement and effective flag back into its model line, is dragged with the left button
// once the pick filter highlighted it, and holds the notes attached to it.
class SCENESTORE_API SoKAF_MagneticLineKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_MagneticLineKit);
    SO_KIT_CATALOG_ENTRY_HEADER(depthBuf);
    SO_KIT_CATALOG_ENTRY_HEADER(magneticLine);
    SO_KIT_CATALOG_ENTRY_HEADER(firstQuad);
    SO_KIT_CATALOG_ENTRY_HEADER(firstTriangle);
    SO_KIT_CATALOG_ENTRY_HEADER(secondQuad);
    SO_KIT_CATALOG_ENTRY_HEADER(secondTriangle);

public:
    enum ArrangementEnum { EQUAL_SPACING = 0, USER_PLACED = 1 };
    using FdtMap = std::map<unsigned int, FdtInf*>;

    static void initClass();
    explicit SoKAF_MagneticLineKit(SoKAF_State* state = nullptr, SoKAF_EntityKit* featureKit = nullptr);

    // Dashed one-pixel line style and the always-pass depth buffer; 0.
    int initData() override;
    // -1 for a null line, else 0.
    int serializeFromMoxMagneticLine(Mox_Feat_MagneticLine* line);
    // Store the ends, write them to the model line and build (set) or move (update) the geometry.
    int setMagneticLineScreenCoords(const SbVec2f& start, const SbVec2f& end);
    int updateMagneticLineScreenCoords(const SbVec2f& start, const SbVec2f& end);
    SbVec2f getStartPnt() const { return m_start; }
    SbVec2f getEndPnt() const { return m_end; }
    void setEffective(bool effective);
    bool getEffective() const { return m_effective; }
    void setArrangementType(ArrangementEnum type);
    ArrangementEnum getArrangementType() const { return static_cast<ArrangementEnum>(m_arrangement); }
    SoKAF_EntityKit* getSoKAFFeatureKit() const { return m_featureKit; }
    SoKAF_NodeKit* GetNodeKitByMagLineKit() const;
    // Half the side of an end square, in pixels.
    static float getMarkSquadLength() { return 5.0f; }

    int getMouseDown() const { return m_mouseDown; }
    void setMouseDown(int state) { m_mouseDown = state; }
    int getEditFlag() const { return m_editFlag; }
    void setEditFlag(int flag) { m_editFlag = flag; }
    SbVec2f getPrePnt() const { return m_prePnt; }
    void setPrePnt(const SbVec2f& point) { m_prePnt = point; }
    int getHighLight() const { return m_highlight; }
    void setHighLight(int highlight) { m_highlight = highlight; }

    // Also sets the display state of the feature's model node; the previous flag.
    bool setVisible(bool visible) override;
    void GLRender(SoGLRenderAction* action) override;
    void getBoundingBox(SoGetBoundingBoxAction* action) override;
    void rayPick(SoRayPickAction* action) override;
    void handleEvent(SoHandleEventAction* action) override;

    // What a press at a point (normalised) drags: -1 nothing, 0 start, 1 end, 2 the whole line,
    // 3 the start along the line, 4 the end along the line.
    int getEditPosFlg(const SbVec2f& point) const;
    // One cursor position applied by the edit flag; 0 when the line changed, else -1.
    int MegneticLineMouseEdit(SoHandleEventAction* action, const SbVec2f& point);
    void BeforDrag(SoHandleEventAction* action);
    void Dragging(SoHandleEventAction* action);
    void AfterDrag(SoHandleEventAction* action);

    // Attached notes. The model relation is a connector on the feature's model node.
    bool AddPMIRelation(SoKAF_FdtKit* host, const std::wstring& link);
    bool DelPMIRelation(SoKAF_FdtKit* host, const std::wstring& link);
    void DelFdtInfByID(unsigned int id);
    int IsPMIRelatedMagneticLine(SoKAF_MagneticLineKit* line, SoKAF_FdtKit* host) const;
    FdtMap GetFdtMap() const { return m_fdtMap; }
    void FillFdtMap(SoKAF_NodeKit* root, const SbVec2s& windowSize);
    float getRatioFromMegnetic(const SbVec2f& point, const SbVec2s& windowSize) const;
    void UpdatePmiRatio(const SbVec2s& windowSize, SoKAF_FdtKit* host, const SbVec2f& point);
    void ResetRatio();
    void MovePmiConnectMegnetic();
    bool IsMagneticLineInter(SoKAF_FdtKit* host, const SbViewportRegion& region, const SbViewVolume& volume,
                             SbVec2f& point);
    void DealPMIInPort(SoHandleEventAction* action);
    void ClearPathsList();
    void FilterRootPathsList();
    void ClearAdsorbedPMI();
    void CleanAdsorbMap();

protected:
    ~SoKAF_MagneticLineKit() override;

private:
    friend class SoKAF_MagneticLineKitP;
    Mox_Feat_MagneticLine* modelLine() const;
    Mox_Node* featureNode() const;
    // Keeps the ends and writes them into the model line.
    void storeEnds(const SbVec2f& start, const SbVec2f& end);
    void placeMarkers();

    SoPathList m_envelopePaths;
    SoPathList m_linePaths;
    SoKAF_MagneticLineKitP* m_p;
    SbVec2f m_start{0, 0};
    SbVec2f m_end{0, 0};
    bool m_effective = false;
    int m_arrangement = EQUAL_SPACING;
    SoKAF_EntityKit* m_featureKit;  // not owned
    FdtMap m_fdtMap;
    std::map<unsigned int, SoKAF_FdtKit**> m_adsorbMap;
    int m_mouseDown = 0;
    int m_editFlag = -1;
    SbVec2f m_prePnt{0, 0};
    int m_highlight = 0;
};
