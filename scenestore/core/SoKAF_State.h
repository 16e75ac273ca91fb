#pragma once

#include <Inventor/SbMatrix.h>
#include <Inventor/SbPlane.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/nodes/SoNode.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SceneStoreExport.h"
#include "core/SoKAF_Macros.h"

class Mox_ProtoType;
class SoAction;
class SoFullPath;
class SoPathList;
class SoMaterial;
class SoPath;
class SoTexture2;
class SoTexture2Transform;
class SoKAF_Value;
class SoKAF_StateP;

// Text font of new PMI and notes.
struct _Config_Font {
    std::string face;       // a font file name
    double size;            // character height in model units
    std::uint32_t colour;   // packed 0xRRGGBBAA
    std::int32_t reserved;  // carried, never interpreted
};

// The last snap result, as the snapping code of the scene extensions fills it.
struct PICKDATA {
    bool bValid = false;
    float pickPoint[3] = {0.0f, 0.0f, 0.0f};
    float targetPoint[3] = {0.0f, 0.0f, 0.0f};
    SoPath* path = nullptr;  // not referenced
};

// The viewer's current mouse operation, 0 to 7.
typedef int MouseActionEnum;

// Called with its user data and the notified value.
typedef void KAF_NotifyCB(void* userData, SoKAF_Value* value);

// Per-document scene state, shared by every kit of one document. A node for its reference count,
// never placed in the scene graph.
class SCENESTORE_API SoKAF_State : public SoNode {
    typedef SoNode inherited;
    KAF_NODE_HEADER(SoKAF_State);

public:
    enum RenderModEnum {
        RM_FILLED = 0,
        RM_FILLED_WITH_OUTLINE = 1,
        RM_WIREFRAME = 2,
        RM_MESH = 3,
        RM_POINT = 4,
        RM_TRANSPARENCY = 5,
    };

    // The override maps that getUserPath reads.
    enum UserDataTypeEnum {
        UD_ELEMENT_VISIBLE = 0,
        UD_USER_MATRIX = 2,
        UD_DELAYED_CLIP_PLANE = 3,
    };

    SoSFEnum renderModEm;

    static void initClass();
    SoKAF_State();

    // --- render mode and display switches ---
    void setRenderMod(const RenderModEnum& mode);
    RenderModEnum getRenderMod() const;
    void setDispPMI(bool on);
    bool isDispPMI() const;
    void setDispSubPMI(bool on);
    bool isDispSubPMI() const;
    void setDispWireSet(bool on);
    bool isDispWireSet() const;
    void setDispSubWireSet(bool on);
    bool isDispSubWireSet() const;
    void setTopDsp(bool on);
    bool isTopDsp() const;

    // --- levels of detail and sizes ---
    void setLODLevel(int count);  // clamped to 1..2
    int getLODLevel() const;
    void setCurLODIndex(int index);  // -1: the last level
    int getCurLODIndex() const;
    bool isLODIndexChanged() const;
    void setUseLOD(bool on);
    bool getUseLOD() const;
    void setScreenArea(float area);
    float getScreenArea() const;
    void setEliminatePCT(float percent);  // stored as a fraction
    float getEliminatePCT() const;
    void setModBoxLength(float length);  // only values above 0
    float getModBoxLength() const;
    void setComputerPMIBoxFlg(bool on);
    bool getComputerPMIBoxFlg() const;
    void setHighPerformanceFlg(bool useVbo, bool useDisplayList, bool useVolumeCull, bool useHide,
                               bool useTsl, bool useAutoNorm);
    void getHighPerformanceFlg(bool& useVbo, bool& useDisplayList, bool& useVolumeCull, bool& useHide,
                               bool& useTsl, bool& useAutoNorm) const;
    bool getUseVboFlg() const;
    bool getUseTsl() const;

    // --- picking and interaction ---
    void setSelectionFilterType(int filter);
    int getSelectionFilterType() const;
    // -1 for an empty or over-long (1024 or more) first or second text; the lists only grow.
    int setSnappingFilterType(std::string first, std::string second, std::string third);
    int getSnappingFilterType(std::vector<std::string>& first, std::vector<std::string>& second,
                              std::vector<std::string>& third) const;
    int setPickData(PICKDATA& data);
    const PICKDATA& getPickData() const;
    int clearPickData();
    void setFrameSelectionStatus(bool on);
    bool getFrameSelectionStatus() const;
    void setDragging(bool on);
    bool getDragging() const;
    void setAnimationMovingFlg(bool on);
    bool getAnimationMovingFlg() const;
    void setMouseAction(MouseActionEnum action);
    MouseActionEnum getMouseAction() const;
    void setRenderingFlg(bool on);
    bool getRenderingFlg() const;

    // --- clipping ---
    void setCappingFlg(bool on);
    bool getCappingFlg() const;
    void setClipPlanesNumber(unsigned int count);
    unsigned int getClipPlanesNumber() const;
    void setApplyToSelState(bool on);
    bool getApplyToSelState() const;
    void setClipUnionState(bool on);
    bool getClipUnionState() const;
    void setClipPlane(SoNode* plane);
    SoNode* getClipPlane() const;

    // --- text ---
    void setFontConfig(const _Config_Font& font);
    void setFontConfig(const std::string& face, double size, unsigned int colour, int reserved);
    _Config_Font& getFontConfig();
    void setSuffixConfig(std::wstring suffix);
    std::wstring getSuffixConfig() const;

    // --- view and traversal ---
    void setViewportRegion(const SbViewportRegion& region);
    const SbViewportRegion& getViewportRegion() const;
    void setCurAction(SoAction* action);
    SoAction* getCurAction() const;
    SoNode* getMainDoc() const;

    // --- caches; the state keeps one reference on each cached object ---
    SoMaterial* getMaterial(unsigned int packedRgba);
    int addTexture2(unsigned int id, SoTexture2* texture);  // 0 new id, 1 replaced
    SoTexture2* getTexture2(unsigned int id) const;
    int addTexture2Transf(unsigned int id, SoTexture2Transform* transform);
    SoTexture2Transform* getTexture2Transf(unsigned int id) const;
    void clearAllCache();
    // Empties the prototype map and the caches; keeps settings, user configuration and callbacks.
    void clearUserData();

    // --- prototype map: plain pointers to the component kit of each prototype ---
    SoNode* findPrototype(unsigned int id) const;
    void insertPrototype(unsigned int id, SoNode* kit);  // an existing id stays
    void removePrototype(unsigned int id);
    void clearProtoMap();
    // Whether a magnetic line has been built since the user data was last cleared: the notes
    // they hold are looked for through the whole assembly only then.
    void noteMagneticLine();
    bool hasMagneticLines() const;

    // --- user configuration ---
    void setUserConfig(const std::string& name, const SoKAF_Value& value);
    int getUserConfig(const std::string& name, SoKAF_Value& value) const;

    // --- per-path overrides ---
    // User matrix and visibility keys are the path from its first component kit on; a path
    // without a component kit stores nothing. Look-ups match from the given path's first
    // component kit to its tail.
    void setUserMatrix(SoFullPath* path, const SbMatrix& matrix, bool notify);  // identity removes
    bool getUserMatrix(SoFullPath* path, SbMatrix& matrix) const;
    // Removes the first override whose path the given path contains.
    void removeUserMat(SoFullPath* path, bool notify);
    void clearUserMat();
    // 1 shown, 0 hidden, -1 no override.
    void setDocEleVisible(SoFullPath* path, int visibility, bool notify);
    int getDocEleVisible(SoFullPath* path) const;
    void getUserPath(UserDataTypeEnum kind, SoPathList& paths) const;
    // Clip planes per whole path, rebuilt by every render and pick traversal.
    void addDelayedClipPlane(SoPath* path, const SbPlane& plane);
    int getDelayedClipPlane(const SoPath* path, std::vector<SbPlane>& planes) const;  // 0 or -1
    void clearDelayedClipPlane();

    // The visibility overrides as display states of the prototype's instance attributes, under
    // the bare hexadecimal placement path below the prototype's kit; other attribute content
    // stays. Called by the kits that serialize the prototype.
    int writeState(Mox_ProtoType* proto);
    // Hides every instance below root that the prototype stores as hidden. Called by the kits
    // that build the prototype.
    int readState(SoNode* root, Mox_ProtoType* proto);

    // --- notify callbacks, called in registration order ---
    void addNotifyCallback(KAF_NotifyCB* callback, void* userData);
    void removeNotifyCallback(KAF_NotifyCB* callback, void* userData);

protected:
    ~SoKAF_State() override;

private:
    friend class SoKAF_MainDoc;
    friend class SoKAF_StateP;
    friend class SoKAF_StateTestAccess;  // tests give a state its document root
    void setMainDoc(SoNode* doc);
    void invokeNotifyCB(SoKAF_Value* value);
    // Sends startNotify to every prototype kit, in ascending id order.
    void refreshPrototypes();

    SoKAF_StateP* m_p;
};
