#pragma once

// Static operations on the scene of the open model: look-ups by placement path, PMI key and node
// ID, instance display and placement, camera zoom, PMI numbering, clip planes and temporary
// points. A null document argument stands for the active document; with neither, an operation
// does nothing and answers its empty result.
//
// Placement paths are texts in the scene's hexadecimal form (Mox_PlacementPath's scene form):
// the long form "PATH|0|3|1a", the short form "3|1a"; "PATH|0", "0" and "" name the top
// prototype. A text that does not parse in that form, is 1024 characters or longer, or names a
// placement that does not exist resolves to nothing: look-ups answer null and operations return
// false, never a partial or a neighbouring part.

#include <Inventor/SbColor.h>
#include <Inventor/SbLinear.h>
#include <Inventor/SbVec2f.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/SoType.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Mox_PMITypes.h"
#include "SceneExtExport.h"
#include "core/SoKAF_SearchAction.h"

class Mox_PMI;
class SbPlane;
class SoCamera;
class SoClipPlane;
class SoKAF_BodyKit;
class SoKAF_ComponentKit;
class SoKAF_EntityDetail;
class SoKAF_EntityKit;
class SoKAF_MainDoc;
class SoKAF_ModelDisplay;
class SoKAF_NodeKit;
class SoNode;
class SoPath;
class SoPathList;
class SoSelection;

class SCENEEXT_API CGraphOperation {
public:
    // The Yes/No question asked before selected instances are deleted; true for Yes. The viewer
    // sets it; without one the question is answered No.
    typedef bool (*YesNoPrompt)(const std::wstring& question);

    CGraphOperation& operator=(const CGraphOperation&) { return *this; }

    // Class-wide state; the viewer writes the two pointers directly as well.
    static SoKAF_MainDoc* m_pActiveMainDocKit;
    static SoNode* m_pActiveSceneGraph;
    static float m_InitCamHeight;
    static YesNoPrompt m_pYesNoPrompt;

    // ---- changes a save writes ----
    // Told of each change of what a save writes into the model: the operations below that
    // change an instance's visibility, colour, transparency or placement, delete instances,
    // PMI, clip planes or magnetic lines, renumber serial numbers or edit a view's links
    // report it, and editors of the model outside this class call ModelChanged themselves.
    // The viewer's document marks itself modified; null tells nobody.
    typedef void (*ModelChangeObserver)(SoKAF_MainDoc* doc);
    static ModelChangeObserver m_pModelChanged;
    // Reports a change of doc (null: the active document) unless a QuietChanges lives.
    static void ModelChanged(SoKAF_MainDoc* doc);
    // While one lives, changes are not reported: playback and the application of a saved view
    // move and show parts without changing the user's work.
    class SCENEEXT_API QuietChanges {
    public:
        QuietChanges();
        ~QuietChanges();
        QuietChanges(const QuietChanges&) = delete;
        QuietChanges& operator=(const QuietChanges&) = delete;
    };

    // ---- active document ----
    static SoKAF_MainDoc* GetActiveMainDocKit();
    static void SetActiveMainDocKit(SoKAF_MainDoc* doc);
    static SoNode* GetActiveSceneGraph();
    static void SetActiveSceneGraph(SoNode* node);

    // ---- path texts ----
    // The short form: "PATH|0..." loses its first seven characters, "0" and "PATH|0" become "".
    static void PlcPathConvert(const std::string& source, std::string& dest);
    // The placement path of the instance kits on the path, with or without "PATH|0".
    static void GetNodePlcPath(const SoPath* path, std::string& text, bool prefix);
    // A PMI key or target text ("PMI:2f", "PMI|1A"): true and the node ID when it names a PMI.
    static bool ParsePMIKey(const std::string& target, std::uint32_t& nodeID);

    // ---- look-ups by placement path ----
    static SoNode* GetNodeByPlcPath(SoKAF_MainDoc* doc, const std::string& plcPath);
    // A new path (referenced once) from start to the instance of a short path; null when none.
    static SoPath* GetNodeSoPathByPlcPath(SoNode* start, const std::string& shortPath);
    // The component at the end of a short path; the active component for "". No fallback for a
    // null document.
    static SoKAF_ComponentKit* GetChildByPath(SoKAF_MainDoc* doc, const std::string& shortPath);
    static SoKAF_ComponentKit* GetRootInsNode(SoKAF_MainDoc* doc);
    // The long placement path of the instance that carries the PMI kit (switched-off children
    // searched too); "PATH|0" when the document does not hold it.
    static void GetPMIPlcPathByNode(SoKAF_MainDoc* doc, SoNode* pmiKit, std::wstring& plcPath);
    static std::wstring StringToWString(const std::string& text);
    static void GetInsName(const SoPath* path, std::wstring& name);
    static void GetInsPathName(const SoPath* path, std::wstring& name);
    static SoKAF_ComponentKit* GetAssyNodeFromFullPath(const SoPath* path);
    static bool IsSameIns(const SoPath* a, const SoPath* b);
    static SoSelection* GetSelection(SoNode* node);

    // ---- look-ups by node ID below the prototype of a path (either form) ----
    static SoKAF_NodeKit* GetRootNodeKit(SoKAF_MainDoc* doc, const std::string& plcPath);
    static SoKAF_NodeKit* GetNodeKitById(SoKAF_MainDoc* doc, const std::string& plcPath, std::uint32_t id);
    // The node kit with the ID when it carries a PMI.
    static SoKAF_NodeKit* GetPMINodeKitById(SoKAF_MainDoc* doc, const std::string& plcPath, std::uint32_t id);
    // The model PMI of that node kit.
    static Mox_PMI* GetPMIById(SoKAF_MainDoc* doc, const std::string& plcPath, std::uint32_t id);
    // The pick detail of a model entity below the root node kit of the path's prototype (held by
    // its kit), or null.
    static SoKAF_EntityDetail* GetGeoById(SoKAF_MainDoc* doc, const std::string& plcPath,
                                          std::uint32_t entityID, type_global entityType);
    // Reference lines are not kept in the scene: these find and change nothing.
    static void* GetRefLineById(SoKAF_MainDoc*, const std::string&, std::uint32_t) { return nullptr; }
    static bool DelRefLin(SoKAF_MainDoc*, const std::string&, std::uint32_t) { return false; }
    static bool HeightLightRefLine(SoKAF_MainDoc*, const std::string&, std::uint32_t, int) { return false; }
    static bool SetRefLineVisibility(SoKAF_MainDoc*, const std::string&, std::uint32_t, int) { return false; }

    // ---- instances below an instance, the parent instance ----
    // Appends paths (each referenced once; the caller unreferences them).
    static void GetAllChildIns(SoKAF_MainDoc* doc, SoPath* path, std::vector<SoPath*>& list, bool recursive);
    // Replaces the selection by the parent instance of the last selected path; false when none.
    static bool SelectParentIns(SoKAF_MainDoc* doc);

    // ---- visibility ----
    static bool SetVisibilityByPlcPath(SoKAF_MainDoc* doc, const std::string& plcPath,
                                       const std::string& target, int visibility);
    static bool SetVisibilityBySoPath(SoKAF_MainDoc* doc, SoPath* path, const std::string& target,
                                      int visibility);
    // The path and every instance below it (1 shows, anything else hides).
    static void SetVisibilityBySoPath(SoKAF_MainDoc* doc, SoPath* path, int visibility);
    static void SetParentVisibility(SoKAF_MainDoc* doc, SoPath* path, int visibility);
    static void SetInsVisibility(SoKAF_MainDoc* doc, int visibility);
    static void SetSelectedInsVisibility(SoKAF_MainDoc* doc, int visibility);
    static void SetInsIsolate(SoKAF_MainDoc* doc);

    // ---- transparency and colour ----
    static bool SetTransparencyByPlcPath(SoKAF_MainDoc* doc, const std::string& plcPath,
                                         const std::string& target, float transparency);
    // A null path stands for the active component (PMI keys only).
    static bool SetTransparencyBySoPath(SoKAF_MainDoc* doc, SoPath* path, const std::string& target,
                                        float transparency);
    // The tail's PMI kit or component.
    static bool SetTransBySoPath(SoKAF_MainDoc* doc, SoPath* path, float transparency);
    static void SetSelectedInsTrans(SoKAF_MainDoc* doc, float transparency);
    // A colour with a negative component removes the instance's colour.
    static bool SetColorByPlcPath(SoKAF_MainDoc* doc, const std::string& plcPath, const std::string& target,
                                  const SbVec3f& colour);
    static bool SetColorBySoPath(SoKAF_MainDoc* doc, SoPath* path, const std::string& target,
                                 const SbVec3f& colour);
    static void SetColorBySoPath(SoKAF_MainDoc* doc, SoPath* path, const SbColor& colour);
    // The colour value is 0x00BBGGRR.
    static void SetSelectedInsColor(SoKAF_MainDoc* doc, const std::uint32_t* colour);

    // ---- deletion ----
    static bool DelInsByPlcPath(SoKAF_MainDoc* doc, const std::string& shortPath);
    static void DelSelectedIns(SoKAF_MainDoc* doc);

    // ---- matrices and points ----
    static bool GetInsMatrixByPlcPath(SoKAF_MainDoc* doc, const std::string& plcPath, SbMatrix& matrix,
                                      bool world, bool user);
    static void GetInsMatrixBySoPath(SoKAF_MainDoc* doc, SoPath* path, SbMatrix& matrix, bool world,
                                     bool user);
    static bool SetInsMatrixByPlcPath(SoKAF_MainDoc* doc, const std::string& plcPath, const SbMatrix& matrix,
                                      bool user, bool unused = false);
    static void SetInsMatrixBySoPath(SoKAF_MainDoc* doc, SoPath* path, const SbMatrix& matrix, bool user,
                                     bool unused = false);
    static void PointLocalToWorld(SoKAF_MainDoc* doc, SoPath* path, SbVec3f& point);
    static void PointWorldToLocal(SoKAF_MainDoc* doc, SoPath* path, SbVec3f& point);
    static SbVec3f LocalPointToWorldPoint(const SbMatrix& matrix, const SbVec3f& point);
    static SbVec3f WorldPointToLocalPoint(const SbMatrix& matrix, const SbVec3f& point);

    // ---- camera ----
    static void SetInitCameraHeight(float height);
    static float GetInitCameraHeight();
    // (zoom factor, initial height times value or the initial height, initial height).
    static SbVec3f GetCameraScaleFactor(SoCamera* camera, float value);
    static void SetCameraScaleFactor(SoKAF_MainDoc* doc, SoCamera* camera, float factor);
    static void GetCameraMatrix(SoCamera* camera, float matrix[4][4]);
    static void SetCameraMatrix(SoCamera* camera, const float matrix[4][4]);
    static SbVec3f GetCameraTargetPnt(SoCamera* camera, SoKAF_MainDoc* doc);

    // ---- welds ----
    static void SetAllWeldsVisibity(SoKAF_MainDoc* doc, int visibility);
    static void SetWeldsVisibity(std::uint32_t weldID, SoKAF_MainDoc* doc, int visibility);
    // Selects the active component's first weld with the ID (all welds for 0) in the selection
    // node (null: the active scene graph), a document kit or an SoSelection; clear 1 deselects
    // everything first. False when nothing was selected.
    static bool HeightLightHandOrder(SoNode* selection, SoKAF_MainDoc* doc, const std::string& plcPath,
                                     std::uint32_t weldID, int clear);

    // ---- images ----
    // An image annotation under the active component's root node kit; the new node kit, or null
    // without an active component. Embedded, the image's pixels are read (through Coin's image
    // reader) into the model PMI, which is added to the model; otherwise the image lives in the
    // scene only and needs the PMI kit to show it.
    static SoKAF_NodeKit* CreateImageNode(SoKAF_MainDoc* doc, const SbVec2f& location,
                                          const std::wstring& file, const std::wstring& name, int width,
                                          int height, double verticalScale, bool embed);

    // ---- PMI ----
    static bool SetPMIVisibility(SoKAF_MainDoc* doc, const std::string& plcPath, std::uint32_t id,
                                 int visibility);
    static void SetAllPMIVisibility(SoKAF_NodeKit* nodeKit, int visibility);
    // Clear 1 deselects everything; a nonzero ID then selects that PMI's kit below the path's
    // prototype. False when no PMI was selected.
    static bool HeightLightPMI(SoNode* selection, SoKAF_MainDoc* doc, const std::string& plcPath,
                               std::uint32_t id, int clear);
    static bool DelPMI(SoKAF_MainDoc* doc, const std::string& plcPath, std::uint32_t id);
    static bool DelNodeKitById(SoKAF_MainDoc* doc, const std::string& plcPath, std::uint32_t id);
    static void GetAllPMINodeKit(SoKAF_NodeKit* nodeKit, std::vector<SoKAF_NodeKit*>& list);
    static void GetPMINodeKitByType(SoKAF_NodeKit* nodeKit, MoxPMITypeEnum type,
                                    std::vector<SoKAF_NodeKit*>& list);

    // Serial numbers with suffix. The longest suffix AddSuffix accepts.
    static constexpr std::size_t kMaxSuffixLength = 128;
    enum AddSuffixResult { SuffixAdded = 0, SuffixNoPMI = -1, SuffixTooLong = -2 };
    static int AllocateSNPMI(const std::vector<SoKAF_NodeKit*>& list, const std::wstring& suffix);
    static void GetSNPMIValueAndSuffix(Mox_PMI* pmi, std::wstring& serial, std::wstring& suffix);
    static int AddSuffix(Mox_PMI* pmi, const std::wstring& suffix, SoKAF_MainDoc* doc, bool replace);
    // The number text of a serial number: the number, then "-" and the suffix unless the suffix
    // is empty or "*"; a suffix that starts with "-" brings its own.
    static std::wstring SerialNumberText(const std::wstring& number, const std::wstring& suffix);

    // ---- views ----
    // The view node kits from this kit down through grouping node kits (clip planes are no views).
    static void GetAllViewNodeKit(SoKAF_NodeKit* nodeKit, std::vector<SoKAF_NodeKit*>& list);
    // Removes, from every view below the path's prototype, the connector kits that link the node
    // with a kit of the pointed type, and the view's model connectors (10, 900) to that node.
    static void DelViewRelation(SoKAF_MainDoc* doc, const std::string& plcPath, std::uint32_t linkedID,
                                SoType pointedType);
    // The same for the one view with the node ID.
    static void DelViewRelationFromViewIDEntId(SoKAF_MainDoc* doc, const std::string& plcPath,
                                               std::uint32_t viewID, std::uint32_t linkedID,
                                               SoType pointedType);

    // ---- clip planes ----
    // The direct child node kits that carry a clip plane, and those of them that are visible
    // under the top prototype's root node kit.
    static void GetAllClipPlaneKit(SoKAF_NodeKit* nodeKit, std::vector<SoKAF_NodeKit*>& list);
    static void GetAllVisibleClipP(SoKAF_MainDoc* doc, std::vector<SoKAF_NodeKit*>& list);
    static void GetAllVisibleClipL(SoKAF_MainDoc* doc, std::vector<SoKAF_NodeKit*>& list);
    // The model-display kit (view or clip plane) nearest the tail, or null.
    static SoKAF_ModelDisplay* GetClipPlaneKit(const SoPath* path);
    // Selects the clip plane of the node kit with the ID under the top prototype's root node kit.
    static bool HeightLightClipPlane(SoKAF_MainDoc* doc, std::uint32_t id);
    // The same for a section line's body kit.
    static bool HeightLightClipLine(SoKAF_MainDoc* doc, std::uint32_t id);
    // The section line's body kit nearest the tail, or null.
    static SoKAF_BodyKit* GetClipLineKit(const SoPath* path);
    // Links the view to each listed clip plane or section line that has a model node, in the
    // view's model and as connector kits; unlinks both kinds again.
    static void AddClipPlaneRelation(SoKAF_ModelDisplay* view, const std::vector<SoKAF_NodeKit*>& list);
    static void AddClipLineRelation(SoKAF_ModelDisplay* view, const std::vector<SoKAF_NodeKit*>& list);
    static void DelClipPlaneRelation(SoKAF_ModelDisplay* view);
    // The placement paths the visible clip planes of the active document link, each once.
    static void GetVisClipPlanesRelation(std::vector<std::string>& list);
    static void DeleteClipNodeFromSceneGraph(SoKAF_MainDoc* doc);
    static SbPlane GetClipPlaneInfoFromSceneGraph(SoKAF_MainDoc* doc);
    // By exact node name; the first plane for a null or empty name.
    static SoClipPlane* FindClipPlane(SoKAF_MainDoc* doc, const char* name);
    static void GetAllClipLineKit(SoKAF_NodeKit* nodeKit, std::vector<SoKAF_NodeKit*>& list);
    static bool DelClipPlane(SoKAF_MainDoc* doc, std::uint32_t id);
    static bool DelClipLine(SoKAF_MainDoc* doc, std::uint32_t id) { return DelClipPlane(doc, id); }
    static void CreateClipLine(SoKAF_MainDoc* doc);
    static void ClearClipLineFromSceneGraph(SoKAF_MainDoc* doc);

    // ---- magnetic lines ----
    static bool DelMagneticLine(SoKAF_MainDoc* doc, std::uint32_t id);
    // The magnetic lines held by the feature kits of the direct child node kits.
    static void GetAllMagneticLineKit(SoKAF_NodeKit* nodeKit, std::vector<SoKAF_EntityKit*>& list);
    // The magnetic line nearest the tail, or null.
    static SoKAF_EntityKit* GetMagneticLineKit(const SoPath* path);
    // Detaches the PMI kit from the first magnetic line of the active component that holds it.
    static bool DelRelationInMagLine(SoKAF_MainDoc* doc, SoNode* pmiKit, int entityType);
    // True when the line belongs to a direct child node kit of the top prototype's root node kit.
    static bool MagLineUnderRootNode(SoKAF_MainDoc* doc, SoKAF_EntityKit* line);
    // Detaches a PMI kit given with its long placement path from one magnetic line; true when
    // the line held it. The magnetic line kit's own detach unless replaced; null detaches nothing.
    typedef bool (*MagLineDetach)(SoKAF_EntityKit* line, SoNode* pmiKit, const std::wstring& plcPath);
    static MagLineDetach m_pMagLineDetach;

    // ---- temporary points ----
    static SoNode* CreateTmpPoint(SoKAF_MainDoc* doc, const SbVec3f& point);
    static SbVec3f GetTmpPointPosition(SoNode* node);
    static void DelTmpPoint(SoKAF_MainDoc* doc, SoNode* node);
    static void DelAllTmpPoint(SoKAF_MainDoc* doc);

private:
    CGraphOperation() = delete;
};
