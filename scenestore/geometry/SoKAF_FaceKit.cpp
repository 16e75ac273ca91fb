#include "geometry/SoKAF_FaceKit.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/elements/SoDrawStyleElement.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/elements/SoLightModelElement.h>
#include <Inventor/elements/SoMaterialBindingElement.h>
#include <Inventor/elements/SoOverrideElement.h>
#include <Inventor/elements/SoPolygonOffsetElement.h>
#include <Inventor/elements/SoTextureQualityElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedTriangleStripSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoMaterialBinding.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include "Mox_MeshLOD.h"
#include "Mox_Mesh_Face.h"
#include "coinext/SoBrepFaceSet.h"
#include "core/KafProgramLog.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"

KAF_KIT_SOURCE(SoKAF_FaceKit);

namespace {

// The material being built: diffuse colours with their other components per entry.
struct ColourTable {
    SoMaterial* m;
    explicit ColourTable(SoMaterial* given) : m(new SoMaterial) {
        m->ref();
        m->diffuseColor.setValue(0.7f, 0.7f, 0.7f);
        if (given) m->diffuseColor = given->diffuseColor;
    }
    ~ColourTable() { m->unref(); }
    // The entry of the colour, appended when absent.
    int indexOf(const SbColor& colour, float transparency) {
        const int n = m->diffuseColor.getNum();
        for (int i = 0; i < n; ++i)
            if (m->diffuseColor[i] == colour) return i;
        m->diffuseColor.set1Value(n, colour);
        m->transparency.set1Value(n, transparency);
        m->ambientColor.set1Value(n, SbColor(0.7f, 0.7f, 0.7f));
        m->specularColor.set1Value(n, SbColor(0.5f, 0.5f, 0.5f));
        m->shininess.set1Value(n, 0.3f);
        return n;
    }
};

// A face set without the default index entries.
SoBrepFaceSet* NewFaceSet() {
    auto* set = new SoBrepFaceSet;
    set->coordIndex.setNum(0);
    set->materialIndex.setNum(0);
    return set;
}

void WriteTriangles(SoBrepFaceSet* set, const std::vector<std::uint32_t>& indices, std::size_t triangles,
                    int colour) {
    for (std::size_t k = 0; k < 3 * triangles; k += 3) {
        const int at = set->coordIndex.getNum();
        set->coordIndex.set1Value(at, int(indices[k]));
        set->coordIndex.set1Value(at + 1, int(indices[k + 1]));
        set->coordIndex.set1Value(at + 2, int(indices[k + 2]));
        set->coordIndex.set1Value(at + 3, -1);
        set->materialIndex.set1Value(set->materialIndex.getNum(), colour);
    }
}

}  // namespace

void SoKAF_FaceKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_FaceKit, SoKAF_EntityKit);
}

SoKAF_FaceKit::SoKAF_FaceKit(SoKAF_State* state) : SoKAF_EntityKit(state, nullptr, nullptr) {
    KAF_KIT_CONSTRUCTOR(SoKAF_FaceKit);
    KAF_KIT_ADD_CATALOG_ENTRY(meshFaceStrip, SoIndexedTriangleStripSet, TRUE, this, meshFace, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(meshFace, SoBrepFaceSet, TRUE, this, meshFaceList, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(meshFaceList, SoGroup, TRUE, this, "", TRUE);
    KAF_KIT_ADD_FIELD(indexLOD, (0));
    KAF_KIT_ADD_FIELD(trianCount, (0));
    KAF_KIT_ADD_FIELD(meshIsClosed, (TRUE));
    SO_KIT_INIT_INSTANCE();
    m_packer = new SoColorPacker;
}

SoKAF_FaceKit::~SoKAF_FaceKit() {
    delete m_packer;
}

void SoKAF_FaceKit::setHints(bool solid) {
    auto* hints = new SoShapeHints;
    hints->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
    hints->shapeType = solid ? SoShapeHints::SOLID : SoShapeHints::UNKNOWN_SHAPE_TYPE;
    hints->setOverride(TRUE);
    setAnyPart("information.hints", hints);
}

int SoKAF_FaceKit::serializeFromMOX_MeshFace(const std::vector<Mox_Mesh_Face*>& faces, SoVertexProperty* vp,
                                             SoMaterial* material, bool closed, bool) {
    SoKAF_State* state = getKAFState();
    indexLOD = state ? state->getCurLODIndex() : 0;
    meshIsClosed = closed;
    if (faces.empty() || !vp) return -1;
    const int level = indexLOD.getValue();
    ColourTable table(material);
    bool single = true;
    SbColor4f last(-1, -1, -1, -1);
    auto* group = new SoGroup;
    group->ref();
    SoBrepFaceSet* combined = level == 0 ? nullptr : NewFaceSet();
    if (combined) combined->ref();
    for (Mox_Mesh_Face* face : faces) {
        const FaceLODInfo* info = face ? face->GetFaceLODInfo(std::uint32_t(std::max(level, 0))) : nullptr;
        if (!info || face->GetAllFaceLOD().empty()) continue;
        int colour = 0;
        if (face->HasColor()) {
            const MOX_RGBA32 c = face->GetColor();
            const float t = level == 0 ? (c.a == -1.0f ? 0.0f : c.a) : 0.0f;
            colour = table.indexOf(SbColor(c.r, c.g, c.b), t);
            const SbColor4f now(c.r, c.g, c.b, c.a);
            if (now != last && last[0] != -1.0f && last[1] != -1.0f && last[2] != -1.0f) single = false;
            last = now;
        }
        const std::size_t triangles = info->indices.size() / 3;
        trianCount = trianCount.getValue() + std::uint32_t(triangles);
        if (combined) {
            WriteTriangles(combined, info->indices, triangles, colour);
            continue;
        }
        auto* set = NewFaceSet();
        set->setUserData(face->GetGeoAttr());
        WriteTriangles(set, info->indices, triangles, colour);
        if (triangles > 0)
            group->addChild(set);
        else
            set->unref();
    }
    int result = -5;
    const int colours = table.m->diffuseColor.getNum();
    const bool made = combined ? combined->coordIndex.getNum() > 0 : group->getNumChildren() > 0;
    if (made) {
        if (colours < 2) {
            if (material) {
                auto* binding = new SoMaterialBinding;
                binding->value = SoMaterialBinding::PER_PART;
                setAnyPart("information.material", table.m);
                setAnyPart("information.materialBinding", binding);
            }
        } else {
            auto* binding = new SoMaterialBinding;
            binding->value = SoMaterialBinding::PER_FACE_INDEXED;
            if (single && level == 0) {
                // One colour after all: keep the face colour only.
                const SbColor keep = table.m->diffuseColor[1];
                const float t = table.m->transparency.getNum() > 1 ? table.m->transparency[1] : 0.0f;
                table.m->diffuseColor.setValue(keep);
                table.m->transparency.setValue(t);
                table.m->ambientColor.setValue(0.7f, 0.7f, 0.7f);
                table.m->specularColor.setValue(0.5f, 0.5f, 0.5f);
                table.m->shininess.setValue(0.3f);
                binding->value = SoMaterialBinding::PER_PART;
            }
            setAnyPart("information.material", table.m);
            setAnyPart("information.materialBinding", binding);
        }
        setHints(level == 0 ? closed : true);
        if (combined)
            setAnyPart("meshFace", combined);
        else
            setAnyPart("meshFaceList", group);
        result = 0;
    }
    if (combined) combined->unref();
    group->unref();
    return result;
}

int SoKAF_FaceKit::serializeFromMOX_MeshFace(const std::vector<FaceLODInfo*>& infos, SoVertexProperty* vp,
                                             bool useColor, unsigned int packedColor, bool closed, bool) {
    SoKAF_State* state = getKAFState();
    indexLOD = state ? state->getCurLODIndex() : 0;
    meshIsClosed = closed;
    if (infos.empty() || !vp) return -1;
    auto* set = NewFaceSet();
    set->ref();
    for (const FaceLODInfo* info : infos) {
        if (!info) continue;
        // A list that ends in a partial triangle is cut there.
        if (info->indices.size() % 3 != 0) kafLogErr(L"Err:三角形索引不是3的倍数");
        const std::size_t triangles = info->indices.size() / 3;
        WriteTriangles(set, info->indices, triangles, 0);
        trianCount = trianCount.getValue() + std::uint32_t(triangles);
    }
    int result = -5;
    if (set->coordIndex.getNum() > 0) {
        if (useColor && state) setAnyPart("information.material", state->getMaterial(packedColor));
        setAnyPart("meshFace", set);
        result = 0;
    }
    set->unref();
    return result;
}

int SoKAF_FaceKit::serializeFromSTL_MeshFace(const std::vector<int>& indices, SoVertexProperty* vp,
                                             SoMaterial*, bool, bool) {
    auto* set = NewFaceSet();
    set->ref();
    set->vertexProperty = vp;
    for (std::size_t k = 0; k + 2 < indices.size(); k += 3) {
        const int at = set->coordIndex.getNum();
        set->coordIndex.set1Value(at, indices[k]);
        set->coordIndex.set1Value(at + 1, indices[k + 1]);
        set->coordIndex.set1Value(at + 2, indices[k + 2]);
        set->coordIndex.set1Value(at + 3, -1);
    }
    int result = -1;
    if (set->coordIndex.getNum() > 0) {
        auto* group = new SoGroup;
        group->addChild(set);
        setAnyPart("meshFaceList", group);
        auto* material = new SoMaterial;
        material->diffuseColor.setValue(0.85882354f, 0.8392157f, 0.5686275f);
        setAnyPart("information.material", material);
        auto* hints = new SoShapeHints;
        hints->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
        hints->shapeType = SoShapeHints::UNKNOWN_SHAPE_TYPE;
        setAnyPart("information.hints", hints);
        result = 0;
    }
    set->unref();
    return result;
}

void SoKAF_FaceKit::GLRender(SoGLRenderAction* action) {
    SoKAF_State* kafState = getKAFState();
    const int mode = kafState ? kafState->getRenderMod() : SoKAF_State::RM_FILLED;
    SoState* state = action->getState();
    switch (mode) {
        case SoKAF_State::RM_WIREFRAME:
            return;
        case SoKAF_State::RM_FILLED:
        case SoKAF_State::RM_FILLED_WITH_OUTLINE:
            if (kafState && kafState->getCappingFlg() && meshIsClosed.getValue()) {
                const int mouse = kafState->getMouseAction();
                if (mouse < 2 || mouse > 5) return;
            }
            inherited::GLRender(action);
            return;
        case SoKAF_State::RM_MESH:
            if (SoDrawStyleElement::get(state) == SoDrawStyleElement::INVISIBLE) return;
            state->push();
            SoDrawStyleElement::set(state, this, SoDrawStyleElement::LINES);
            SoOverrideElement::setDrawStyleOverride(state, this, TRUE);
            inherited::GLRender(action);
            state->pop();
            return;
        case SoKAF_State::RM_POINT:
            state->push();
            SoDrawStyleElement::set(state, this, SoDrawStyleElement::POINTS);
            SoLightModelElement::set(state, this, SoLightModelElement::BASE_COLOR);
            SoTextureQualityElement::set(state, this, 0.0f);
            SoPolygonOffsetElement::set(state, this, -1.0f, -1.0f, SoPolygonOffsetElement::POINTS, TRUE);
            SoOverrideElement::setDrawStyleOverride(state, this, TRUE);
            SoOverrideElement::setLightModelOverride(state, this, TRUE);
            SoOverrideElement::setPolygonOffsetOverride(state, this, TRUE);
            inherited::GLRender(action);
            state->pop();
            return;
        case SoKAF_State::RM_TRANSPARENCY: {
            static const float seeThrough = 0.6f;
            state->push();
            SoLazyElement::setTransparency(state, this, 1, &seeThrough, m_packer);
            SoLightModelElement::set(state, this, SoLightModelElement::BASE_COLOR);
            SoMaterialBindingElement::set(state, this, SoMaterialBindingElement::OVERALL);
            SoOverrideElement::setMaterialBindingOverride(state, this, TRUE);
            SoOverrideElement::setLightModelOverride(state, this, TRUE);
            SoOverrideElement::setTransparencyOverride(state, this, TRUE);
            inherited::GLRender(action);
            state->pop();
            return;
        }
        default:
            inherited::GLRender(action);
            return;
    }
}

void SoKAF_FaceKit::rayPick(SoRayPickAction* action) {
    SoKAF_State* kafState = getKAFState();
    const int mode = kafState ? kafState->getRenderMod() : SoKAF_State::RM_FILLED;
    if (mode == SoKAF_State::RM_WIREFRAME || mode == SoKAF_State::RM_POINT) return;
    inherited::rayPick(action);
}
