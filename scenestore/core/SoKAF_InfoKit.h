#pragma once

#include <Inventor/SbColor.h>
#include <Inventor/SbColor4f.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/fields/SoSFInt32.h>

#include <string>
#include <utility>
#include <vector>

#include "core/SoKAF_BaseKit.h"
#include "core/SoKAF_Value.h"

class SoBaseColor;
class SoDrawStyle;
class SoMaterial;
class SoMaterialBinding;
class SoPickStyle;
class SoTexture2;
class SoKAF_InfoKitP;

// What a scene element shows about itself besides its geometry: property parts that apply to the
// whole element, and a table of named attributes (name, ID, layer, index, colour, model metadata).
class SCENESTORE_API SoKAF_InfoKit : public SoKAF_BaseKit {
    typedef SoKAF_BaseKit inherited;
    KAF_KIT_HEADER(SoKAF_InfoKit);
    SO_KIT_CATALOG_ENTRY_HEADER(hints);
    SO_KIT_CATALOG_ENTRY_HEADER(pickStyle);
    SO_KIT_CATALOG_ENTRY_HEADER(shapehints);
    SO_KIT_CATALOG_ENTRY_HEADER(baseColor);
    SO_KIT_CATALOG_ENTRY_HEADER(materialBinding);
    SO_KIT_CATALOG_ENTRY_HEADER(lightModel);
    SO_KIT_CATALOG_ENTRY_HEADER(drawStyle);
    SO_KIT_CATALOG_ENTRY_HEADER(material);
    SO_KIT_CATALOG_ENTRY_HEADER(texture2);
    SO_KIT_CATALOG_ENTRY_HEADER(textureBinding);
    SO_KIT_CATALOG_ENTRY_HEADER(texture2Transf);

public:
    typedef std::vector<std::pair<std::string, SoKAF_Value>> AttributeList;

    static void initClass();
    SoKAF_InfoKit();
    // Without parts; the attributes are copied.
    SoKAF_InfoKit(const SoKAF_InfoKit& other);
    SoKAF_InfoKit& operator=(const SoKAF_InfoKit&) = delete;

    SoSFInt32 blankedStatus;  // carried, not interpreted

    // Coin's node copy, with the attributes.
    SoNode* copy(SbBool copyConnections) const override;

    // Standard attributes: inserted or replaced.
    void setKAFName(const std::wstring& name);
    int getKAFName(std::wstring& name) const;  // -1 without a non-empty name
    void setID(unsigned int id);
    unsigned int getID() const;  // 0 when absent
    void setLayerID(int layer);
    int getLayerID() const;  // -1 when absent
    void setIndex(int index);
    int getIndex() const;  // -1 when absent

    // Display parts: getters never make a part, setters replace it, null removes it.
    SoDrawStyle* getDrawStyle();
    void setDrawStyle(SoDrawStyle* style);
    SoPickStyle* getPickStyle();
    void setPickStyle(SoPickStyle* style);
    SoMaterialBinding* getMaterialBinding();
    void setMaterialBinding(SoMaterialBinding* binding);
    SoTexture2* getTexture2();
    void setTexture2(SoTexture2* texture);
    SoBaseColor* getBaseColor();
    SoMaterial* getMaterial();

    // Base colour in place of a material: unlit, stored as "KAF_COLOR".
    void setBaseColor(const SbColor& colour);
    bool getBaseColor(SbColor& colour);
    // A material in place of the base colour; its first diffuse colour becomes "KAF_COLOR".
    void setMaterial(SoMaterial* material);

    // Insert only: an existing key keeps its value. Always 0.
    int addAttribute(const std::string& key, int value, KAF_value_unit unit = KAF_UNIT_NONE);
    int addAttribute(const std::string& key, float value, KAF_value_unit unit = KAF_UNIT_NONE);
    int addAttribute(const std::string& key, double value, KAF_value_unit unit = KAF_UNIT_NONE);
    int addAttribute(const std::string& key, const std::string& value, KAF_value_unit unit = KAF_UNIT_NONE);
    int addAttribute(const std::string& key, const std::wstring& value, KAF_value_unit unit = KAF_UNIT_NONE);
    int addAttribute(const std::string& key, const SbVec3f& value);
    int addAttribute(const std::string& key, const SoKAF_Value& value);
    int addAttribute(const std::string& key, unsigned int value, KAF_value_unit unit = KAF_UNIT_NONE);
    int addAttribute(const std::string& key, long long value, KAF_value_unit unit = KAF_UNIT_NONE);
    int addAttribute(const std::string& key, const SbColor4f& value);

    // 0 and the value when the key holds that kind; -1 otherwise, the output unchanged.
    int findAttribute(const std::string& key, int& value) const;
    int findAttribute(const std::string& key, float& value) const;
    int findAttribute(const std::string& key, double& value) const;
    int findAttribute(const std::string& key, std::string& value) const;
    int findAttribute(const std::string& key, SbVec3f& value) const;
    int findAttribute(const std::string& key, SoKAF_Value& value) const;  // any kind
    int findAttribute(const std::string& key, unsigned int& value) const;
    int findAttribute(const std::string& key, std::wstring& value) const;  // -1 also when empty
    int findAttribute(const std::string& key, long long& value) const;
    int findAttribute(const std::string& key, SbColor4f& value) const;

    int removeAttribute(const std::string& key);
    // Append in key order without clearing; 0 when the output is not empty afterwards, else -1.
    int listAttributes(const std::string& part, std::vector<std::string>& keys) const;
    int listAllAttributes(std::vector<std::string>& keys) const;
    int listAllAttributesWithVal(AttributeList& values) const;

protected:
    ~SoKAF_InfoKit() override;
    void copyContents(const SoFieldContainer* from, SbBool copyConnections) override;

private:
    void construct();
    template <class T>
    int findTyped(const std::string& key, T& value) const;

    SoKAF_InfoKitP* m_p;
};
