#pragma once

#include <Inventor/SbColor.h>

#include <cstdint>
#include <string>

#include "core/KafSFEnum.h"
#include "core/SoKAF_BaseKit.h"

class SbMatrix;
class SoBaseColor;
class SoBoundingBoxCache;
class SoDrawStyle;
class SoGroup;
class SoMaterial;
class SoMaterialBinding;
class SoState;
class SoTransform;
class SoKAF_InfoKit;
class SoKAF_DocElementKitP;

// One element of a document's assembly structure: display attributes, a transform and child
// elements inside its own separator, visible and pickable flags, and, per element, what a
// separator does for its children: a bounding-box cache, per-thread render caches (only under
// the filled-highlight render action's ordinary pass), view-volume culling and pick culling.
class SCENESTORE_API SoKAF_DocElementKit : public SoKAF_BaseKit {
    typedef SoKAF_BaseKit inherited;
    KAF_KIT_HEADER(SoKAF_DocElementKit);
    SO_KIT_CATALOG_ENTRY_HEADER(information);
    SO_KIT_CATALOG_ENTRY_HEADER(transMat);
    SO_KIT_CATALOG_ENTRY_HEADER(transMatAfter);
    SO_KIT_CATALOG_ENTRY_HEADER(elementChildren);

public:
    enum CacheEnabled { OFF = 0, ON = 1, AUTO = 2 };

    KafSFEnum renderCaching;
    KafSFEnum boundingBoxCaching;
    KafSFEnum renderCulling;
    KafSFEnum pickCulling;

    // Render caches per thread's cache list.
    static const int numrendercaches;

    static void initClass();
    explicit SoKAF_DocElementKit(SoKAF_State* state = nullptr);

    int clearData() override;
    int initData() override;
    void kafGenClipLine(SoCreateClipLineAction* action) override;

    // Non-zero when the element lies outside the view volume and can be skipped.
    virtual int cullTest(SoState* state);
    // Stores the flag; with notify the element's and its ancestors' caches are thrown away.
    virtual bool setVisible(bool visible, bool notify);
    virtual bool getVisibleFlg() const;
    bool enablePick(bool pickable);
    bool getEnablePickFlg() const;

    // The info part; without create it is made only to hold a name or index set before.
    SoKAF_InfoKit* getKAF_Info(bool create);
    // The info part if made, never making it.
    SoKAF_InfoKit* madeInfo() const;
    SoTransform* getTrans(bool create);

    void addEleChild(SoKAF_DocElementKit* child, bool unused = false);
    void insertEleChild(SoKAF_DocElementKit* child, int index);
    int getNumEleChildren();
    SoKAF_DocElementKit* getEleChild(int index);
    void removeEleChild(SoKAF_DocElementKit* child);
    void removeEleChild(int index);

    // Through the info part; setters make it, getters never do. The name and index are kept by
    // the kit until the info part is made, which then takes them.
    unsigned int getID();
    void setID(unsigned int id);
    void getKAFName(std::wstring& name);
    void setKAFName(const std::wstring& name);
    int getIndex();  // 0 without an info part
    void setIndex(int index);
    SoBaseColor* getBaseColor();
    bool getBaseColor(SbColor& colour);
    void setBaseColor(const SbColor& colour);
    SoMaterial* getMaterial();
    void setMaterial(SoMaterial* material);
    SoMaterialBinding* getMaterialBinding();
    void setMaterialBinding(SoMaterialBinding* binding);
    SoDrawStyle* getDrawStyle();
    void setDrawStyle(SoDrawStyle* style);

    // Bounding-box traversals answered from a valid cache, and caches thrown away and rebuilt.
    std::uint32_t getBBoxCacheUses() const;
    std::uint32_t getBBoxCacheRebuilds() const;

    void notify(SoNotList* list) override;
    SbBool affectsState() const override;
    void GLRender(SoGLRenderAction* action) override;
    void getBoundingBox(SoGetBoundingBoxAction* action) override;
    void getMatrix(SoGetMatrixAction* action) override;
    void rayPick(SoRayPickAction* action) override;

protected:
    ~SoKAF_DocElementKit() override;
    // The render of a visible element below or off any path, without its render caches and
    // culling: for a batch of instances, whose further instances no cache of this one knows.
    void GLRenderUncached(SoGLRenderAction* action);
    virtual void setTrans(const SbMatrix& matrix);
    // A valid box cache that answers for the element in state, or null. Its box lies under
    // placement: the identity for the element's own cache; a plain instance answers with its
    // prototype's cache under the instance's placement.
    virtual SoBoundingBoxCache* answeringBoxCache(SoState* state, SbMatrix& placement);
    // Whether the element keeps a box cache of its own while its box caching is on.
    virtual bool keepsBoxCache();
    // Whether the element caches its box with its box caching off: a part shared by instances.
    virtual bool sharesBoxCache();
    void copyContents(const SoFieldContainer* from, SbBool copyConnections) override;

private:
    SoGroup* eleChildren(bool create);
    SoKAF_DocElementKitP* m_p;
};
