#pragma once

#include <Inventor/SbVec3f.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFInt32.h>

#include <string>
#include <vector>

#include "pmi/SoKAF_2dEntityKit.h"

class Mox_ComText;
class SbMatrix;
class SbViewVolume;
class SoGroup;
class SoKAF_DimensionKitP;
class SoKAF_EntityDetail;
class SoKAF_FdtKit;

// The content of one dimension or measurement PMI: its value text (one composite text kit), its
// extension lines (one curve kit) and its dimension lines with terminators (one leader kit).
class SCENESTORE_API SoKAF_DimensionKit : public SoKAF_2dEntityKit {
    typedef SoKAF_2dEntityKit inherited;
    KAF_KIT_HEADER(SoKAF_DimensionKit);
    SO_KIT_CATALOG_ENTRY_HEADER(compositeText);
    SO_KIT_CATALOG_ENTRY_HEADER(extensionLineSet);
    SO_KIT_CATALOG_ENTRY_HEADER(leaderSet);

public:
    // The PMI types the kit knows by name.
    enum TypeEnum {
        LinearDimension = 1,
        AngularDimension = 2,
        CurvilinearDimension = 3,
        DiameterDimension = 4,
        LinearDiameterDimension = 5,
        RadiusDimension = 6,
        LinearRadiusDimension = 7,
        CumulatedDimension = 8,
        ChamferDimension = 9,
        DistanceDimension = 10,
        LengthDimension = 11,
        PNT2PNTDimension = 34,
        PNT2LINDimension = 35,
        PNT2FACDimension = 36,
        LIN2LINDimension = 37,
        LIN2FACDimension = 38,
        FAC2FACDimension = 39,
        CEN2CENDimension = 40,
        WheelBaseDimension = 41,
        ArcLenDimension = 28
    };

    SoSFEnum typeEnum;
    SoSFInt32 iDir;  // 1 when the dimension line's stub and text go to the left
    SoSFBool bStub;  // the leader build met a two-point leader with a stub

    static void initClass();
    explicit SoKAF_DimensionKit(SoKAF_State* state = nullptr, SoKAF_NodeKit* nodeKit = nullptr,
                                SoKAF_EntityKit* parent = nullptr);

    static bool isNamedKind(int type);

    // Removes the three parts and clears the base; 0.
    int initData() override;
    // Builds text, extension lines and leaders from the PMI; 1 when the PMI was taken.
    int initData(Mox_PMI* pmi) override;
    // write true: the kit's text, leaders, extension lines and kind into the PMI; false: the
    // kit refreshed from it.
    void serializeFromMOX_Dimension(Mox_PMI* pmi, bool write);
    // The kind between kit and model; typeEnum afterwards, -1 for a null PMI.
    int setType(Mox_PMI* pmi, bool write);
    // A dimension is not moved by drag points here (the PMI host kit's drag helpers edit it), so
    // this takes them and changes nothing.
    void regenerate(const std::vector<std::vector<SbVec3f>>& points, int index);

    // --- texts and tolerances ---
    // Slots 0 upper and 1 lower tolerance: texts, anchors beside the value text, half the value
    // text's font size and the places in textList (-1 without such a text).
    void GetDimensionText(std::vector<std::string>& texts, std::vector<SbVec3f>& positions, float& height,
                          std::vector<int>& indices);
    void SetDimensionText(const std::vector<std::string>& texts, const std::vector<SbVec3f>& positions,
                          float height, const std::vector<int>& indices);
    void CreateNoteUpTol(std::string text);
    void CreateNoteLwrTol(std::string text);
    void ComputeDimensionText(std::vector<SbVec3f>& positions, float& height, float fontSize);
    // 1 both tolerances, 2 only the upper, 3 only the lower, 0 none, -1 without texts.
    int getUpLwrNoteValBySelectPath(float values[2]);
    void GetDimCompTxtBoxSize(SbVec3f& size);
    // The number a tolerance text starts with, read in the C locale; 0 when there is none.
    static double toleranceValue(const std::string& text);
    // +0.5 for "0.5" and ".5", "0" for any text whose value is 0, as typed otherwise.
    static std::string normaliseTolerance(std::string text);

    // --- markers on what a measurement measures (into the host's markers list) ---
    // By typeEnum, for the entities the PMI's node connectors point to: pick details, world
    // matrices, first points and second points (a face's normal) in one order. The member's
    // result, 0 for other kinds.
    int makeMarkerFormNodeConnector(const std::vector<SoKAF_EntityDetail*>& details,
                                    const std::vector<SbMatrix>& matrices,
                                    const std::vector<SbVec3f>& firstPoints,
                                    const std::vector<SbVec3f>& secondPoints);
    // Both lines with the dashed lines from the vertex to a line that does not reach it; -1
    // unless there are two details and matrices whose curves are lines.
    int makeMarkerForAngle(const std::vector<SoKAF_EntityDetail*>& details,
                           const std::vector<SbMatrix>& matrices);
    int makeMarkerForCircle(const std::vector<SoKAF_EntityDetail*>& details,
                            const std::vector<SbMatrix>& matrices);
    int makeMarkerForLinLen(const std::vector<SoKAF_EntityDetail*>& details,
                            const std::vector<SbMatrix>& matrices);
    // -1 without a host.
    int makeMarkerForP2P(const std::vector<SbVec3f>& points);
    // The line and the perpendicular to it from the point (x, y, z).
    int makeMarkerForL2P(SoKAF_EntityDetail* detail, const SbMatrix& matrix, float x, float y, float z);
    int makeMarkerForL2L(const std::vector<SoKAF_EntityDetail*>& details,
                         const std::vector<SbMatrix>& matrices);
    // Kind 0 marks every point's plane, 1 and 2 the first (2 also the second point); with flag
    // the frame between the faces gets its middle line.
    int makeMarkForFaceMeasure(const std::vector<SbVec3f>& points, const std::vector<SbVec3f>& normals,
                               int kind, bool flag);
    // With axis the circles' axes and the perpendicular between them, else the centre line.
    int makeMarkForC2C(const std::vector<SoKAF_EntityDetail*>& details, const std::vector<SbMatrix>& matrices,
                       bool axis);

    // --- edit point of a drag ---
    void ChkDimensionKitMovPnt(const SbVec3f& pick, const SbMatrix& matrix, const SbViewVolume& volume);
    int GetEditPntFlag() const;
    void SetEditPntFlag(int flag);

    void GLRender(SoGLRenderAction* action) override;

protected:
    ~SoKAF_DimensionKit() override;
    void RectifyOffsetDist(Mox_ComText* comText, SoGroup* group);
    void RectifyTextSpace(Mox_ComText* comText, SoGroup* group);

private:
    friend class SoKAF_DimensionKitP;
    void createNoteTol(int slot, std::string text);
    // The PMI host kit given as the parent entity, or null.
    SoKAF_FdtKit* markerHost() const;
    SoKAF_DimensionKitP* m_p;
};
