#pragma once

#include <Inventor/SbVec2f.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/SbXfBox3f.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFInt32.h>

#include <string>
#include <vector>

#include "pmi/SoKAF_AnnotationKit.h"

class Mox_SpecialLine;
class Mox_Text;
class SbMatrix;
class SbViewVolume;
class SoKAF_CompositeTextKit;
class SoKAF_SymbolKitP;
class TiXmlElement;

// The content of a note-like PMI (notes, balloons, datums, roughness, welds, frames...): its
// leaders, one composite text kit per model composite text and one curve kit per outer frame.
class SCENESTORE_API SoKAF_SymbolKit : public SoKAF_AnnotationKit {
    typedef SoKAF_AnnotationKit inherited;
    KAF_KIT_HEADER(SoKAF_SymbolKit);
    SO_KIT_CATALOG_ENTRY_HEADER(compositeTexts);
    SO_KIT_CATALOG_ENTRY_HEADER(outFrames);

public:
    enum TypeEnum {
        TypeNote = 0,
        TypeDatum,
        TypeBalloon,
        TypeDatumTarget,
        TypeRoughness,
        TypeDimension,
        TypeFlagNote,
        TypeGeometricalTolerance,
        TypeAnnotationTable,
        TypeCell,
        TypeTable,
        TypeCallout,
        TypeWelding,
        TypeCoordinateDimension
    };
    enum TextTypeEnum { TEXT3D = 0, TEXT2D = 1, TEXT2D_ParallelToScreen = 2 };

    SoSFEnum typeEnum;
    SoSFEnum textPrep;
    SoSFInt32 m_NoteEditFlag;        // -1 undecided, 0 a leader's start, 1 a leader's end, 2 elsewhere
    SoSFInt32 m_iSelectLeaderIndex;  // the leader whose start was grabbed, else -1

    static void initClass();
    explicit SoKAF_SymbolKit(SoKAF_State* state = nullptr, SoKAF_EntityKit* parent = nullptr);

    // The base clearing, then removes compositeTexts, outFrames and information; leaders stay. 0.
    int initData() override;
    // Builds leaders, texts and frames from the PMI; the annotation kit's result.
    int initData(Mox_PMI* pmi) override;
    // Viewer-made PMI only: write true stores texts and leaders into the PMI, false refreshes.
    void serializeFromMOX_Symbol(Mox_PMI* pmi, bool write);

    // The "CompositeTexts" element of a user note, appended to the note's element: one
    // "CompositeText" per composite text kit, written with the PMI's model composite text it was
    // built from. False, writing nothing, without the compositeTexts part or a PMI.
    bool WriteToXml(TiXmlElement* note);

    int getCompositeTextNum();
    SoKAF_CompositeTextKit* getCompositeTextByIndex(int index);
    void SetFixedState(int fixed);
    int GetFixedState() const;
    void SetFixedPnt(const SbVec2f& point);
    SbVec2f GetFixedPnt() const;

    // Moves leaders, stub and text after a drag; index -1 applies every list.
    void regenerate(const std::vector<std::vector<SbVec3f>>& points, const double* direction,
                    const double* unused, int index);
    void ChkSymbolKitMovPnt(const SbVec3f& pick, const SbMatrix& matrix, const SbViewVolume& volume);
    int GetEditPntFlag() const;
    void SetEditPntFlag(int flag, int leaderIndex);
    int GetSelectLeaderIndex() const;

    // Bakes the definition plane of a viewer-made PMI into its texts and leaders.
    void compatibilityForOldVer(Mox_PMI* pmi);
    // The last text of a converted note sits at its leader's second point.
    void ComputeCreatedNoteTxtPos(Mox_PMI* pmi);

    // --- text layout corrections ---
    void RectifyRugnessTxt(SoGroup* group, const std::vector<Mox_SpecialLine*>& lines);
    void RectifyOffsetDist(const SbXfBox3f& box, SoGroup* group, int index);
    void RectifyDatumTargetTxt(SoGroup* group, const std::vector<Mox_SpecialLine*>& lines);
    void AppendStubForParallelNote(const std::vector<Mox_Text*>& texts, SoGroup* group,
                                   const SbVec3f& position);
    static int ComputeTxtBox(float height, const std::wstring& text, SbXfBox3f& box);
    static float ComputeTxtLen(const std::vector<Mox_Text*>& texts);
    static void ReCreateGeometricalToleranceFrame(const std::vector<SbXfBox3f>& boxes,
                                                  std::vector<SbXfBox3f>& out);
    static void FilterGeometricalToleranceFrame(SoGroup* group, std::vector<SbXfBox3f>& boxes);

    void GLRender(SoGLRenderAction* action) override;

protected:
    ~SoKAF_SymbolKit() override;

private:
    SoKAF_SymbolKitP* m_p;
};
