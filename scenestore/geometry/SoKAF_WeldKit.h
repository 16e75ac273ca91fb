#pragma once

#include <Inventor/fields/SoSFFloat.h>

#include "core/SoKAF_EntityKit.h"

class CHanOrders;
class SoTransform;
class SoKAF_WeldKitP;

// A weld spot: a small pale sphere placed by its own transform, unlit.
class SCENESTORE_API SoKAF_WeldKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_WeldKit);
    SO_KIT_CATALOG_ENTRY_HEADER(transMat);
    SO_KIT_CATALOG_ENTRY_HEADER(weldCylinder);

public:
    SoSFFloat radius;  // of the sphere
    SoSFFloat height;  // stored only

    static void initClass();
    explicit SoKAF_WeldKit(SoKAF_State* state = nullptr);

    // The look and the sphere's radius; 1.
    int initData() override;
    // Keeps the weld orders the spot belongs to (the caller's, not owned); 1.
    int initData(CHanOrders* orders);
    CHanOrders* getAttchHandOrders() const;
    void setCylinder(const SoSFFloat& radius, const SoSFFloat& height);
    SoTransform* getTransform();

protected:
    ~SoKAF_WeldKit() override;

private:
    SoKAF_WeldKitP* m_p;
};
