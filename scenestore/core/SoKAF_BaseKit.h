#pragma once

#include <Inventor/nodekits/SoBaseKit.h>

#include "SceneStoreExport.h"
#include "core/SoKAF_Macros.h"

class Mox_Object;
class SoSeparator;
class SoKAF_State;
class SoKAF_BaseKitP;
class SoKAF_SearchAction;
class SoCountInfoAction;
class SoSerializeAction;
class SoCreateClipLineAction;
class SoComputeVolumeAction;

// Root of every node kit of the scene: a counted reference to the document's scene state, a plain
// pointer to the model object the kit was built from, and the operations through which the
// library's actions visit a kit.
class SCENESTORE_API SoKAF_BaseKit : public SoBaseKit {
    typedef SoBaseKit inherited;
    KAF_KIT_HEADER(SoKAF_BaseKit);
    SO_KIT_CATALOG_ENTRY_HEADER(topSeparator);

public:
    enum KAF_CacheEnabled { OFF = 0, ON = 1, AUTO = 2 };

    // Registers the type and binds the dispatchers into the library's actions, which must be
    // registered already.
    static void initClass();
    explicit SoKAF_BaseKit(SoKAF_State* state = nullptr);

    SoNode* getPart(const SbName& partName, SbBool makeIfNeeded) override;
    SbBool setPart(const SbName& partName, SoNode* from) override;

    // Each visits the kit's parts; kits override what they add.
    virtual void kafSearch(SoKAF_SearchAction* action);
    virtual void kafCountInfo(SoCountInfoAction* action);
    virtual void kafSerialize(SoSerializeAction* action);
    virtual void kafGenClipLine(SoCreateClipLineAction* action);
    virtual void kafGetVolume(SoComputeVolumeAction* action);
    virtual int clearData();
    // Makes topSeparator with render and bounding-box caching off.
    virtual int initData();
    // A kit built from a model object answers true; the dispatchers then skip it while it has none,
    // so that no operation reaches a null model object.
    virtual bool needsMoxObj() const;

    SoKAF_State* getKAFState() const;
    Mox_Object* getMoxObjCache() const;

    void setRenderCaching(KAF_CacheEnabled mode);
    void setBoundingBoxCaching(KAF_CacheEnabled mode);
    void setRenderCulling(KAF_CacheEnabled mode);

    static void kafSearchS(SoAction* action, SoNode* node);
    static void kafCountInfoS(SoAction* action, SoNode* node);
    static void kafSerializeS(SoAction* action, SoNode* node);
    static void kafGenClipLineS(SoAction* action, SoNode* node);
    static void kafGetVolumeS(SoAction* action, SoNode* node);

protected:
    ~SoKAF_BaseKit() override;
    void setKAFState(SoKAF_State* state);
    void attachMoxObj(Mox_Object* object);
    // The topSeparator part, null before initData made it.
    SoSeparator* topSeparatorPart();
    // A part that is no list, read from its field; when missing and create is set, made through
    // its catalog number as the look-up by name would make it, without that look-up's text
    // comparisons. These parts are made per kit of a large assembly.
    SoNode* ownPart(const SoSFNode& field, const SbName& name, bool create);
    // Puts node into the place of the part that is no list; false when the catalog refuses it.
    bool placePart(const SbName& name, SoNode* node);
    // A part of the kit's own catalog that is no list is put in place as it is; Coin's own way
    // makes the part's default node first, only to replace it, and tells the kits above of both.
    SbBool setAnyPart(const SbName& partName, SoNode* from, SbBool anyPart = TRUE) override;

private:
    SoKAF_BaseKitP* m_p;
};
