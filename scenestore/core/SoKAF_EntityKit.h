#pragma once

#include <Inventor/SbColor.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/lists/SbList.h>
#include <Inventor/nodes/SoPickStyle.h>

#include <string>

#include "core/SoKAF_BaseKit.h"
#include "core/SoKAF_SearchAction.h"

class SoDrawStyle;
class SoMaterial;
class SoMaterialBinding;
class SoTexture2;
class SoKAF_EntityDetail;
class SoKAF_InfoKit;
class SoKAF_NodeKit;
class SoKAF_EntityKitP;

// Base of the kits that show one model entity or a piece of one: an info part, visible and
// pickable flags, the node kit that owns it, a parent entity, and the pick details of its
// sub-entities, through which an entity search finds them.
class SCENESTORE_API SoKAF_EntityKit : public SoKAF_BaseKit {
    typedef SoKAF_BaseKit inherited;
    KAF_KIT_HEADER(SoKAF_EntityKit);
    SO_KIT_CATALOG_ENTRY_HEADER(information);

public:
    SoSFInt32 subID;  // position among the entities of the parent, -1 without one

    static void initClass();

    void kafSearch(SoKAF_SearchAction* action) override;
    // Empties the info part and the pick details.
    int initData() override;

    // Stores the flag and notifies; returns the previous flag.
    virtual bool setVisible(bool visible);
    virtual bool getVisibleFlg() const;
    // Hides (style INVISIBLE, overriding the draw styles below; the draw style made when missing)
    // or shows (style FILLED, its width and pattern kept) the kit's geometry through the info
    // kit's draw style; the visible flag stays.
    void setVisbile(bool visible);
    virtual bool enablePick(bool pickable);
    virtual bool getEnablePickFlg() const;
    virtual unsigned int getID();
    virtual void setID(unsigned int id);
    virtual void getKAFName(std::wstring& name);
    virtual void setKAFName(const std::wstring& name);
    // The base entity has no child entities: -1, the list unchanged.
    virtual int getAllEntChildren(SbList<SoKAF_EntityKit*>& children);

    SoKAF_NodeKit* getNodeKit() const;
    SoKAF_EntityKit* getParentEnt() const;

    SoKAF_InfoKit* getKAF_Info(bool create);
    void setKAF_Info(SoKAF_InfoKit* info);

    // Through the info part: setters make it, getters never do.
    void setBaseColor(const SbColor& colour);
    bool getBaseColor(SbColor& colour);
    void setMaterial(SoMaterial* material);
    SoMaterial* getMaterial();
    void setMaterialBinding(SoMaterialBinding* binding);
    SoMaterialBinding* getMaterialBinding();
    void setDrawStyle(SoDrawStyle* style);
    SoDrawStyle* getDrawStyle();
    void setTexture2(SoTexture2* texture);
    SoTexture2* getTexture2();
    void setPickStyle(const SoPickStyle::Style& style);
    SoPickStyle::Style getPickStyle();  // SHAPE without a pick-style part

    // The list owns the details it holds.
    void appendDetail(SoKAF_EntityDetail* detail);
    int getDetailLength() const;
    SoKAF_EntityDetail* getEntDetail(int index) const;
    SoKAF_EntityDetail* getEntDetailByID(unsigned int id, const type_global& type) const;
    void truncateDetail(int length, int fit = 0);
    // Take a detail out without deleting it; the caller owns it.
    void removeDetail(int index);
    void removeDetail(SoKAF_EntityDetail* detail);

    // The entity search in the details, for the kits that hold sub-entities.
    void kafSearchDetail(SoKAF_SearchAction* action);

    SbBool affectsState() const override;
    void GLRender(SoGLRenderAction* action) override;
    void getBoundingBox(SoGetBoundingBoxAction* action) override;
    void rayPick(SoRayPickAction* action) override;

protected:
    friend class SoKAF_NodeKit;  // clears its payload's back pointer when it goes
    SoKAF_EntityKit(SoKAF_State* state = nullptr, SoKAF_NodeKit* nodeKit = nullptr,
                    SoKAF_EntityKit* parentEntity = nullptr);
    ~SoKAF_EntityKit() override;
    void setAssocNodeKit(SoKAF_NodeKit* nodeKit);
    void setParentEnt(SoKAF_EntityKit* parent);
    void copyContents(const SoFieldContainer* from, SbBool copyConnections) override;

private:
    SoKAF_EntityKitP* m_p;
};
