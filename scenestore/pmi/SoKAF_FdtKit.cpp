#include "pmi/SoKAF_FdtKit.h"

#include <Inventor/SbPlane.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoClipPlaneElement.h>
#include <Inventor/elements/SoDepthBufferElement.h>
#include <Inventor/elements/SoPickStyleElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoPointSet.h>
#include <Inventor/nodes/SoPolygonOffset.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <Inventor/system/gl.h>

#include <cstdlib>
#include <cwchar>
#include <string>

#include "CStringTable.h"
#include "Mox_ComText.h"
#include "Mox_Envelope.h"
#include "Mox_MetaData.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"
#include "Mox_UserData.h"
#include "core/KafMarkerHooks.h"
#include "core/KafPayloadKitHooks.h"
#include "core/KafProgramLog.h"
#include "core/SoCountInfoAction.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "core/SoKAF_StateElement.h"
#include "doc/SoComputeInterfereAction.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_NodeConnector.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_Marker.h"
#include "pmi/MagneticNoteHostSeam.h"
#include "pmi/PmiHostSeam.h"
#include "pmi/SoKAF_2dEntityKit.h"
#include "pmi/SoKAF_AnnotationKit.h"
#include "pmi/SoKAF_CompositeTextKit.h"
#include "pmi/SoKAF_DimensionKit.h"
#include "pmi/SoKAF_FdtKitP.h"
#include "pmi/SoKAF_ImageKit.h"
#include "pmi/SoKAF_LeaderKit.h"
#include "pmi/SoKAF_SymbolKit.h"
#include "pmi/UserNoteXml.h"

namespace {
// Sub-kit kinds by PMI type.
enum class SubKind { None, Dimension, Symbol, Image };

SubKind subKindOf(int type) {
    if ((type >= 0 && type <= 6) || type == 10 || type == 11 || type == 17 || type == 28 ||
        (type >= 34 && type <= 41) || type == 907)
        return SubKind::Dimension;
    if (type == 12 || type == 13 || type == 15 || type == 16 || type == 19 || type == 24 || type == 26 ||
        type == 27 || (type >= 29 && type <= 32) || type == 870 || type == 906 || type == 8000)
        return SubKind::Symbol;
    if (type == 33) return SubKind::Image;
    return SubKind::None;
}

bool isKitOfType(const SoNode* node, SoType type) {
    return node && node->isOfType(type);
}
bool hasPart(SoBaseKit* kit, const char* name) {
    return kit && kit->getNodekitCatalog()->getPartNumber(name) != SO_CATALOG_NAME_NOT_FOUND;
}

SoNode* partOf(SoBaseKit* kit, const char* name) {
    return hasPart(kit, name) ? kit->getPart(name, FALSE) : nullptr;
}

bool shortened(int type) {
    return type == 12 || type == 27 || type == 29 || type == 30 || type == 31 || type == 32;
}

// A caption's prefix by PMI type, Chinese and English.
struct CaptionPrefix {
    const wchar_t* chinese = L"";
    const wchar_t* english = L"";
};

CaptionPrefix captionPrefix(const Mox_PMI* pmi) {
    const int type = int(pmi->GetType());
    switch (type) {
        case 0:
        case 1:
        case 3:
        case 15:
        case 16:
        case 19:
        case 24:
        case 870:
        case 906:
        case 907:
            return {L"其他:", L"Other:"};
        case 2:
            return {L"角度:", L"Angle:"};
        case 4:
            return {L"直径:", L"Diameter:"};
        case 6:
            return {L"半径:", L"Radius:"};
        case 10:
            return {L"距离:", L"Distance:"};
        case 11:
            return {L"长度:", L"Length:"};
        case 12:
            for (std::size_t i = 0; i < pmi->GetMetaDataNum(); ++i) {
                const Mox_MetaData* meta = pmi->GetMetaDataByIndex(i);
                if (!meta) continue;
                if (meta->GetTitle() == L"Torque") return {L"扭矩:", L"Torque:"};
                if (meta->GetTitle() == L"Gap") return {L"间隙:", L"Gap:"};
            }
            return {L"注释:", L"Note:"};
        case 17:
            return {L"尺寸:", L"Dimension:"};
        case 27:
            return {L"批注:", L"Annotation:"};
        case 28:
            return {L"弧长:", L"Arc length:"};
        case 29:
            return {L"零组件:", L"Component:"};
        case 30:
            return {L"焊点:", L"Weld:"};
        case 31:
            return {L"零组件序号:", L"Component No.:"};
        case 32:
            return {L"焊点序号:", L"Weld No.:"};
        case 34:
            return {L"点点距离:", L"Point to point:"};
        case 35:
            return {L"点线距离:", L"Point to line:"};
        case 36:
            return {L"点面距离:", L"Point to plane:"};
        case 37:
            return {L"线线距离:", L"Line to line:"};
        case 38:
            return {L"线面距离:", L"Line to plane:"};
        case 39:
            return {L"面面距离:", L"Plane to plane:"};
        case 40:
            return {L"中心距离:", L"Centre distance:"};
        case 41:
            return {L"轴距:", L"Axis distance:"};
        default:
            return {};
    }
}

bool captionChar(wchar_t c) {
    return (c > 0x4E00 && c < 0x9FA5) || (c >= 0x0001 && c <= 0x00FE);
}

constexpr int kSuffixUsage = 7;
}  // namespace

KAF_KIT_SOURCE(SoKAF_FdtKit);

namespace {
SoKAF_EntityKit* hookCreate(SoKAF_State* state, SoKAF_NodeKit* nodeKit) {
    return new SoKAF_FdtKit(state, nodeKit);
}
int hookBuild(SoKAF_EntityKit* kit, Mox_PMI* pmi) {
    return pmi && kit->isOfType(SoKAF_FdtKit::getClassTypeId())
               ? static_cast<SoKAF_FdtKit*>(kit)->initData(pmi, true)
               : 0;
}
int hookMarkers(SoKAF_EntityKit* kit) {
    return kit->isOfType(SoKAF_FdtKit::getClassTypeId())
               ? static_cast<SoKAF_FdtKit*>(kit)->makeMarkerFormNodeConnector()
               : -1;
}
SoType hookSubType(SoKAF_EntityKit* kit) {
    if (!kit->isOfType(SoKAF_FdtKit::getClassTypeId())) return SoType::badType();
    SoKAF_2dEntityKit* sub = static_cast<SoKAF_FdtKit*>(kit)->getSub2DEntity();
    return sub ? sub->getTypeId() : SoType::badType();
}
bool hookWriteXml(SoKAF_EntityKit* kit, TiXmlElement* parent) {
    return kit->isOfType(SoKAF_FdtKit::getClassTypeId()) &&
           static_cast<SoKAF_FdtKit*>(kit)->WriteToXml(parent);
}
}  // namespace

void SoKAF_FdtKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_FdtKit, SoKAF_EntityKit);
    SoComputeInterfereAction::addMethod(getClassTypeId(), &SoKAF_FdtKit::callDoAction);
    KafPmiKitHooks hooks;
    hooks.create = &hookCreate;
    hooks.build = &hookBuild;
    hooks.makeMarkers = &hookMarkers;
    hooks.subEntityType = &hookSubType;
    hooks.writeXml = &hookWriteXml;
    kafSetPmiKitHooks(hooks);
    // The mark builders of the scene tools hand markers to PMI kits through these.
    KafMarkerHooks markers = kafMarkerHooks();
    markers.appendToPmi = [](SoKAF_FdtKit* pmi, SoKAF_Marker* marker) { return pmi->appendMarker(marker); };
    markers.pmiKitOf = [](SoKAF_EntityKit* entity) {
        return entity && entity->isOfType(getClassTypeId()) ? static_cast<SoKAF_FdtKit*>(entity) : nullptr;
    };
    kafSetMarkerHooks(markers);
    KafPmiHostHooks& host = kafPmiHostHooks();
    host.isViewerMade = [](SoKAF_EntityKit* kit) {
        return kit && kit->isOfType(getClassTypeId()) && !static_cast<SoKAF_FdtKit*>(kit)->isPMI.getValue();
    };
    host.defPlaneMatrix = [](SoKAF_EntityKit* kit, SbMatrix& matrix) {
        if (!kit || !kit->isOfType(getClassTypeId())) return false;
        matrix = static_cast<SoKAF_FdtKit*>(kit)->getPMIDefPlnMtx();
        return true;
    };
    // What a magnetic line asks of the hosts of its notes.
    KafNoteHostHooks& notes = kafNoteHostHooks();
    notes.hostType = &getClassTypeId;
    notes.fromNode = [](SoNode* node) -> SoKAF_FdtKit* {
        return node && node->isOfType(getClassTypeId()) ? static_cast<SoKAF_FdtKit*>(node) : nullptr;
    };
    notes.asEntity = [](SoKAF_FdtKit* host) -> SoKAF_EntityKit* { return host; };
    notes.setFixedState = [](SoKAF_FdtKit* host, int state) {
        if (host) host->SetFixedState(state);
    };
    notes.regenerate = [](SoKAF_FdtKit* host, const SbVec2f& point) {
        if (host) host->regenerate(point);
    };
    notes.serializeFromPmi = [](SoKAF_FdtKit* host, Mox_PMI* pmi, bool writeBack) {
        if (!host) return -1;
        host->serializeFromMOX_Fdt(pmi, writeBack);
        return 0;
    };
}

SoKAF_FdtKit::SoKAF_FdtKit(SoKAF_State* state, SoKAF_NodeKit* nodeKit)
    : SoKAF_EntityKit(state, nodeKit, nullptr) {
    KAF_KIT_CONSTRUCTOR(SoKAF_FdtKit);
    KAF_KIT_ADD_CATALOG_LIST_ENTRY(markers, SoGroup, TRUE, topSeparator, polygonOffset, SoKAF_Marker, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(polygonOffset, SoPolygonOffset, TRUE, topSeparator, transMat, FALSE);
    KAF_KIT_ADD_CATALOG_ENTRY(transMat, SoTransform, TRUE, topSeparator, sub2DEntity, TRUE);
    KAF_KIT_ADD_CATALOG_ABSTRACT_ENTRY(sub2DEntity, SoKAF_2dEntityKit, SoKAF_2dEntityKit, TRUE, topSeparator,
                                       "", TRUE);
    KAF_KIT_ADD_FIELD(textPrep, (TEXT3D));
    KAF_KIT_ADD_FIELD(localPnt, (0.0f, 0.0f));
    KAF_KIT_ADD_FIELD(bOnTop, (FALSE));
    KAF_KIT_ADD_FIELD(isPMI, (FALSE));
    KAF_KIT_DEFINE_ENUM_VALUE(TextTypeEnum, TEXT3D);
    KAF_KIT_DEFINE_ENUM_VALUE(TextTypeEnum, TEXT2D);
    KAF_KIT_DEFINE_ENUM_VALUE(TextTypeEnum, TEXT2D_ParallelToScreen);
    SO_KIT_SET_SF_ENUM_TYPE(textPrep, TextTypeEnum);
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_FdtKitP(this);
}

SoKAF_FdtKit::~SoKAF_FdtKit() {
    magneticPathList.truncate(0);
    if (m_p->dragged && m_p->dragged != this) m_p->dragged->unref();
    delete m_p;
}

int SoKAF_FdtKit::initData() {
    m_p->drawn = true;
    return inherited::initData();
}

std::wstring SoKAF_FdtKit::caption(const Mox_PMI* pmi) {
    if (!pmi) return std::wstring();
    // The prefix in the interface language; the text is cut where the Chinese caption would be.
    const CaptionPrefix prefix = captionPrefix(pmi);
    std::wstring text = kolta::platform::Text(prefix.chinese, prefix.english);
    const std::size_t extra = text.size() - std::wcslen(prefix.chinese);
    const bool shorten = shortened(int(pmi->GetType()));
    bool complete = false;
    for (const Mox_ComText* comText : pmi->GetComText()) {
        if (!comText) continue;
        const std::vector<Mox_Text*> texts = comText->GetTexts();
        std::wstring suffix;
        for (const Mox_Text* t : texts)
            if (t && int(t->GetUsageType()) == kSuffixUsage) {
                suffix = t->GetText();
                break;
            }
        for (const Mox_Text* t : texts) {
            if (!t || int(t->GetUsageType()) == kSuffixUsage) continue;
            const std::wstring s = t->GetText();
            for (std::size_t i = 0; i < s.size() && !complete; ++i) {
                if (captionChar(s[i])) text += s[i];
                if (text.size() - extra >= 10 && i + 1 < s.size() && shorten) {
                    text += L"...";
                    complete = true;
                }
            }
            if (complete) break;
        }
        if (suffix == L"*") text += L"-*";
        if (complete) break;
    }
    return text;
}

SbMatrix SoKAF_FdtKit::planeToMatrix(const float plane[16]) {
    SbMatrix m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float v = plane[j * 4 + i];
            if (v > 0.0f && v < 0.0001f) v = 0.0f;
            m[i][j] = v;
        }
    return m;
}

void SoKAF_FdtKit::matrixToPlane(const SbMatrix& matrix, float plane[16]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) plane[j * 4 + i] = matrix[i][j];
}

int SoKAF_FdtKit::initData(Mox_PMI* pmi, bool attach) {
    if (!pmi) return 0;
    // The parts are set with the kit's notification held: what is above hears of the build once.
    const SbBool notify = enableNotify(FALSE);
    const int result = build(pmi, attach);
    enableNotify(notify);
    if (notify) touch();
    return result;
}

int SoKAF_FdtKit::build(Mox_PMI* pmi, bool attach) {
    attachMoxObj(attach ? pmi : nullptr);
    initData();
    setID(pmi->GetID());
    std::wstring name = pmi->GetName();
    if (name.empty()) name = caption(attach ? pmi : nullptr);
    setKAFName(name);
    if (SoKAF_NodeKit* node = getNodeKit()) {
        SoKAF_InfoKit* nodeInfo = node->getKAF_Info(false);
        std::wstring nodeName;
        if (nodeInfo && nodeInfo->getKAFName(nodeName) == 0 && !nodeName.empty()) {
        } else {
            node->getKAF_Info(true)->setKAFName(name);
        }
    }
    SoKAF_InfoKit* info = getKAF_Info(true);
    if (SoPickStyle* pick = info->getPickStyle()) {
        pick->style = SoPickStyle::Style(3);  // SHAPE_ON_TOP
    } else {
        pick = new SoPickStyle;
        pick->style = SoPickStyle::Style(3);
        info->setPickStyle(pick);
    }

    SbColor colour(0, 0, 1);
    const MOX_RGBA32 c = pmi->GetColor();
    if (c.r != -1 && c.g != -1 && c.b != -1) {
        if (c.r <= 1 && c.g <= 1 && c.b <= 1)
            colour.setValue(c.r, c.g, c.b);
        else
            kafLogMsg(0, L"模型PMI颜色信息不正确，请重新转换模型");
    }
    info->setBaseColor(colour);

    SbMatrix plane = planeToMatrix(pmi->GetDefPlane().m);
    if (pmi->IsParallelScreen()) {
        textPrep = TEXT2D;
        bOnTop = TRUE;
    }
    if (pmi->IsFix()) {
        textPrep = TEXT2D_ParallelToScreen;
        bOnTop = TRUE;
    }
    const bool converted = pmi->GetPMISource() == MoxPMIFromCAD;
    m_p->translationInLocalPnt = textPrep.getValue() == TEXT2D_ParallelToScreen && converted;
    if (m_p->translationInLocalPnt) {
        localPnt.setValue(plane[3][0] / 1000.0f, plane[3][1] / 843.0f);
        plane[3][0] = 0.0f;
        plane[3][1] = 0.0f;
    }
    if (auto* transform = static_cast<SoTransform*>(transMat.getValue())) {
        transform->setMatrix(plane);
    } else {
        static const SbName name("transMat");
        transform = new SoTransform;
        transform->setMatrix(plane);
        placePart(name, transform);
    }
    isPMI = converted;

    const int type = int(pmi->GetType());
    const SubKind kind = subKindOf(type);
    if (kind == SubKind::None) return 0;
    if (kind == SubKind::Symbol && (type == 12 || type == 27)) {
        SoKAF_State* state = getKAFState();
        if (state && state->isTopDsp()) bOnTop = TRUE;
    }
    SoKAF_2dEntityKit* sub = nullptr;
    if (kind == SubKind::Dimension)
        sub = new SoKAF_DimensionKit(getKAFState(), getNodeKit(), this);
    else if (kind == SubKind::Symbol)
        sub = new SoKAF_SymbolKit(getKAFState(), this);
    else
        sub = new SoKAF_ImageKit(nullptr);
    sub->ref();
    sub->initData(pmi);
    static const SbName subName("sub2DEntity");
    placePart(subName, sub);
    sub->unref();
    setSource(pmi);
    if (kind == SubKind::Symbol) {
        SetFixedPnt(pmi, sub);
        if (textPrep.getValue() == TEXT2D_ParallelToScreen && converted)
            kafSetSymbolFixedPoint(sub, localPnt.getValue());
    }
    return 1;
}

Mox_PMI* SoKAF_FdtKit::getAttchMoxPMI() const {
    return static_cast<Mox_PMI*>(getMoxObjCache());
}

SoKAF_2dEntityKit* SoKAF_FdtKit::getSub2DEntity() {
    return static_cast<SoKAF_2dEntityKit*>(sub2DEntity.getValue());
}

int SoKAF_FdtKit::updateData(bool keepInformation) {
    Mox_PMI* pmi = getAttchMoxPMI();
    if (!pmi) return 0;
    SoKAF_InfoKit* kept = getKAF_Info(false);
    if (kept) kept->ref();
    initData(pmi, true);
    if (kept && keepInformation) setKAF_Info(kept);
    if (kept) kept->unref();
    return initData(pmi, true);
}

void SoKAF_FdtKit::serializeFromMOX_Fdt(Mox_PMI* pmi, bool write) {
    if (!pmi || !getSub2DEntity() || !getAnyPart("transMat", FALSE, FALSE, FALSE)) return;
    if (write) {
        SbMatrix matrix = getPMIDefPlnMtx();
        // The pinned position of a converted PMI was taken out of its plane when it was built;
        // it goes back, or the note would lose its place on reload.
        if (m_p->translationInLocalPnt) {
            matrix[3][0] += localPnt.getValue()[0] * 1000.0f;
            matrix[3][1] += localPnt.getValue()[1] * 843.0f;
        }
        MOX_MTX32 plane;
        matrixToPlane(matrix, plane.m);
        pmi->SetDefPlane(plane);
    } else {
        SO_GET_PART(this, "transMat", SoTransform)->setMatrix(planeToMatrix(pmi->GetDefPlane().m));
    }
    SoKAF_2dEntityKit* sub = getSub2DEntity();
    if (sub->isOfType(SoKAF_DimensionKit::getClassTypeId())) {
        auto* dimension = static_cast<SoKAF_DimensionKit*>(sub);
        dimension->serializeFromMOX_Dimension(pmi, write);
        dimension->setType(pmi, write);
    } else if (sub->isOfType(SoKAF_SymbolKit::getClassTypeId())) {
        auto* symbol = static_cast<SoKAF_SymbolKit*>(sub);
        symbol->serializeFromMOX_Symbol(pmi, write);
        if (symbol->GetFixedState() == 1) {
            if (!write) {
                SetFixedPnt(pmi, symbol);
            } else if (!pmi->GetComText().empty() && pmi->GetComText()[0] &&
                       pmi->GetComText()[0]->GetEnvelope()) {
                const SbVec2f p = symbol->GetFixedPnt();
                pmi->GetComText()[0]->GetEnvelope()->SetAnchorPoint(MoxAnchorPosition, {p[0], p[1], 0});
            }
        }
    }
    if (!write) {
        std::wstring name = pmi->GetName();
        if (name.empty()) name = caption(pmi);
        setKAFName(name);
        if (SoKAF_NodeKit* node = getNodeKit()) node->getKAF_Info(true)->setKAFName(name);
    }
}

void SoKAF_FdtKit::setSource(Mox_PMI* pmi) {
    SoKAF_2dEntityKit* sub = getSub2DEntity();
    if (!pmi || !sub) return;
    const bool dimension = isKitOfType(sub, SoKAF_DimensionKit::getClassTypeId());
    const bool symbol = isKitOfType(sub, SoKAF_SymbolKit::getClassTypeId());
    if (!dimension && !symbol) return;
    isPMI = pmi->GetPMISource() == MoxPMIFromCAD;
    const int type = int(pmi->GetType());
    const bool modelSymbol = isPMI.getValue() && type > 11 && type != 17 && type != 25;
    const std::vector<Mox_ComText*>& texts = pmi->GetComText();
    if (dimension) {
        auto* kit = static_cast<SoKAF_CompositeTextKit*>(partOf(sub, "compositeText"));
        if (kit && !texts.empty()) kit->setSource(texts[0], modelSymbol);
        return;
    }
    auto* list = static_cast<SoGroup*>(partOf(sub, "compositeTexts"));
    if (!list || texts.empty() || list->getNumChildren() != int(texts.size())) return;
    for (int i = 0; i < list->getNumChildren(); ++i) {
        SoNode* child = list->getChild(i);
        if (child && child->isOfType(SoKAF_CompositeTextKit::getClassTypeId()))
            static_cast<SoKAF_CompositeTextKit*>(child)->setSource(texts[std::size_t(i)], modelSymbol);
    }
}

SbMatrix SoKAF_FdtKit::getPMIDefPlnMtx() {
    auto* t = static_cast<SoTransform*>(getAnyPart("transMat", FALSE, FALSE, FALSE));
    SbMatrix m = SbMatrix::identity();
    if (t)
        m.setTransform(t->translation.getValue(), t->rotation.getValue(), t->scaleFactor.getValue(),
                       t->scaleOrientation.getValue(), t->center.getValue());
    return m;
}

void SoKAF_FdtKit::SetFixedPnt(Mox_PMI* pmi, SoKAF_EntityKit* symbolKit) {
    if (!pmi || !symbolKit || !symbolKit->isOfType(SoKAF_SymbolKit::getClassTypeId())) return;
    if (static_cast<SoKAF_SymbolKit*>(symbolKit)->textPrep.getValue() != TEXT2D_ParallelToScreen) return;
    SbVec2f point;
    bool found = false;
    if (Mox_PMI::UserDataGroup* group = pmi->GetUserDataByName(L"AnchorPoint")) {
        if (!group->empty()) {
            const Mox_UserData* data = group->begin()->second;
            if (data && data->GetBytes()) {
                const std::string text(reinterpret_cast<const char*>(data->GetBytes()),
                                       std::size_t(data->GetSize()));
                const std::size_t cut = text.find(';');
                point.setValue(float(kafAtof(text.substr(0, cut))),
                               cut == std::string::npos ? 0.0f : float(kafAtof(text.substr(cut + 1))));
                found = true;
            }
        }
    }
    if (!found && pmi->GetComText().size() == 1 && pmi->GetComText()[0] &&
        pmi->GetComText()[0]->GetEnvelope()) {
        MOX_PNT32 p{0, 0, 0};
        if (pmi->GetComText()[0]->GetEnvelope()->GetAnchorPointByType(MoxAnchorPosition, p) == MOX_SUCCESS) {
            point.setValue(p.x, p.y);
            found = true;
        }
    }
    if (found) kafSetSymbolFixedPoint(symbolKit, point);
}

bool SoKAF_FdtKit::setVisible(bool visible) {
    Mox_PMI* pmi = getAttchMoxPMI();
    if (pmi && pmi->IsDisplay() != visible) pmi->SetDisplay(visible);
    const bool before = inherited::setVisible(visible);
    startNotify();
    return before;
}

void SoKAF_FdtKit::setTransparency(float transparency) {
    SoKAF_InfoKit* info = getKAF_Info(false);
    SoMaterial* material = info ? info->getMaterial() : nullptr;
    if (!material) {
        SbColor colour(0, 0, 1);
        if (info) info->getBaseColor(colour);
        material = new SoMaterial;
        material->diffuseColor = colour;
        getKAF_Info(true)->setMaterial(material);
    }
    if (transparency != 0.0f) {
        material->transparency = transparency;
        material->transparency.setIgnored(FALSE);
        material->setOverride(TRUE);
    } else {
        material->transparency.setIgnored(TRUE);
        material->setOverride(FALSE);
    }
}

int SoKAF_FdtKit::getHighLight() const {
    return m_highLight;
}
void SoKAF_FdtKit::setHighLight(int highlight) {
    m_highLight = highlight;
}
int SoKAF_FdtKit::getMouseDown() const {
    return m_mouseDown;
}
void SoKAF_FdtKit::setMouseDown(int state) {
    m_mouseDown = state;
}

// --- markers ---

int SoKAF_FdtKit::appendMarker(SoKAF_Marker* marker) {
    auto* list = SO_GET_PART(this, "markers", SoNodeKitListPart);
    if (marker) list->addChild(marker);
    return list->getNumChildren();
}

int SoKAF_FdtKit::getNumMarker() {
    auto* list = static_cast<SoNodeKitListPart*>(getAnyPart("markers", FALSE, FALSE, FALSE));
    return list ? list->getNumChildren() : 0;
}

SoKAF_Marker* SoKAF_FdtKit::getMarker(int index) {
    auto* list = static_cast<SoNodeKitListPart*>(getAnyPart("markers", FALSE, FALSE, FALSE));
    if (!list || index < 0 || index >= list->getNumChildren()) return nullptr;
    return static_cast<SoKAF_Marker*>(list->getChild(index));
}

void SoKAF_FdtKit::clearMarker() {
    if (getAnyPart("markers", FALSE, FALSE, FALSE)) setAnyPart("markers", nullptr);
}

int SoKAF_FdtKit::getConnectEntity(std::vector<SoKAF_EntityDetail*>& details, std::vector<SbMatrix>& matrices,
                                   std::vector<SbVec3f>& firstPoints, std::vector<SbVec3f>& secondPoints) {
    SoKAF_NodeKit* node = getNodeKit();
    if (!node) return 0;
    for (int i = 0; i < node->getNumNodeConnector(); ++i) {
        SoKAF_BaseKit* kit = node->getNodeConnector(i);
        if (!kit || !kit->isOfType(SoKAF_NodeConnector::getClassTypeId())) continue;
        auto* connector = static_cast<SoKAF_NodeConnector*>(kit);
        SbVec3f first, second;
        SbMatrix matrix = SbMatrix::identity();
        if (SoKAF_EntityDetail* detail = connector->getSubEntDetail(0, first, second, matrix)) {
            details.push_back(detail);
            matrices.push_back(matrix);
            firstPoints.push_back(first);
            secondPoints.push_back(second);
        }
    }
    return 1;
}

int SoKAF_FdtKit::makeMarkerFormNodeConnector() {
    if (isPMI.getValue()) return 0;
    SoKAF_2dEntityKit* sub = getSub2DEntity();
    const bool dimension = isKitOfType(sub, SoKAF_DimensionKit::getClassTypeId());
    if (!sub || (!dimension && !isKitOfType(sub, SoKAF_SymbolKit::getClassTypeId()))) return -1;
    std::vector<SoKAF_EntityDetail*> details;
    std::vector<SbMatrix> matrices;
    std::vector<SbVec3f> first, second;
    if (getConnectEntity(details, matrices, first, second) == 1 && !details.empty() && dimension)
        return static_cast<SoKAF_DimensionKit*>(sub)->makeMarkerFormNodeConnector(details, matrices, first,
                                                                                  second);
    return 0;
}

bool SoKAF_FdtKit::WriteToXml(TiXmlElement* notes) {
    Mox_PMI* pmi = getAttchMoxPMI();
    if (!getSub2DEntity() || !pmi || pmi->GetType() != MoxPMIUserNote) return false;
    return kafWriteUserNote(pmi, getSub2DEntity(), notes);
}

// --- traversals ---

void SoKAF_FdtKit::kafCountInfo(SoCountInfoAction* action) {
    if (getID() != 0) action->increasePMI(1);
}

namespace {
bool rootInactive(SoKAF_NodeKit* node) {
    SoKAF_ComponentKit* root = node ? node->getRootComp() : nullptr;
    return root && !root->isActive.getValue();
}

void setClipPlanes(int count, bool on) {
    for (int i = 0; i < count; ++i) {
        if (on)
            glEnable(GLenum(GL_CLIP_PLANE0 + i));
        else
            glDisable(GLenum(GL_CLIP_PLANE0 + i));
    }
}
}  // namespace

void SoKAF_FdtKit::GLRender(SoGLRenderAction* action) {
    SoState* state = action->getState();
    SoKAF_State* scene = getKAFState();
    const bool subPmi = scene && scene->isDispSubPMI();
    const bool hidden =
        (scene && !scene->isDispPMI()) || (isPMI.getValue() && !subPmi && rootInactive(getNodeKit()));
    if (hidden) {
        if (m_p->drawn) {
            SoCacheElement::invalidate(state);
            m_p->drawn = false;
        }
        return;
    }
    state->push();
    const SoClipPlaneElement* clip = SoClipPlaneElement::getInstance(state);
    const int planes = clip ? clip->getNum() : 0;
    bool planesOff = false;
    if (textPrep.getValue() == TEXT2D || textPrep.getValue() == TEXT2D_ParallelToScreen) {
        if (action->isOfType(SoFilledHighlightRenderAction::getClassTypeId())) {
            auto* viewer = static_cast<SoFilledHighlightRenderAction*>(action);
            if (!viewer->isRenderingVariableEntPaths() && viewer->isHeightlighting() == 0) {
                viewer->addVariableEntPath(action->getCurPath());
                state->pop();
                return;
            }
        }
        setClipPlanes(planes, false);
        planesOff = true;
    }
    if (action->isOfType(SoFilledHighlightRenderAction::getClassTypeId()) &&
        static_cast<SoFilledHighlightRenderAction*>(action)->isHeightlighting() > 2) {
        if (planesOff) setClipPlanes(planes, true);
        state->pop();
        return;
    }
    if (bOnTop.getValue())
        SoDepthBufferElement::set(state, TRUE, TRUE, SoDepthBufferElement::ALWAYS, SbVec2f(0.0f, 0.0f));
    if (!checkText2DClip(clip, planes)) {
        if (getVisibleFlg()) SoBaseKit::GLRender(action);
        if (subPmi != m_p->subPmiDrawn) {
            m_p->subPmiDrawn = subPmi;
            SoCacheElement::invalidate(state);
        }
    }
    if (planesOff) setClipPlanes(planes, true);
    state->pop();
}

void SoKAF_FdtKit::rayPick(SoRayPickAction* action) {
    SoState* state = action->getState();
    state->push();
    SoKAF_State* scene = SoKAF_StateElement::get(state);
    const bool take = scene && scene->isDispPMI() && (scene->getSelectionFilterType() & 0x200) != 0;
    if (take) {
        if (textPrep.getValue() == TEXT2D_ParallelToScreen)
            SoPickStyleElement::set(state, SoPickStyleElement::Style(3));  // SHAPE_ON_TOP
        const bool off = !scene->isDispSubPMI() && rootInactive(getNodeKit());
        if (!off && getEnablePickFlg()) SoBaseKit::rayPick(action);
    }
    state->pop();
}

bool SoKAF_FdtKit::checkText2DClip(const SoClipPlaneElement* element, int planeCount) {
    if (planeCount == 0 || !element || textPrep.getValue() != TEXT2D) return false;
    SoKAF_2dEntityKit* sub = getSub2DEntity();
    if (!sub) return false;
    std::vector<SbVec3f> anchors;
    if (isKitOfType(sub, SoKAF_SymbolKit::getClassTypeId()) &&
        sub->isOfType(SoKAF_AnnotationKit::getClassTypeId())) {
        const SbMatrix plane = getPMIDefPlnMtx();
        if (auto* list = static_cast<SoGroup*>(partOf(sub, "leaders")))
            for (int i = 0; i < list->getNumChildren(); ++i) {
                SoNode* child = list->getChild(i);
                if (!child || !child->isOfType(SoKAF_LeaderKit::getClassTypeId())) continue;
                const std::vector<SbVec3f> points = static_cast<SoKAF_LeaderKit*>(child)->getPoints();
                if (points.empty()) continue;
                SbVec3f world;
                plane.multVecMatrix(points[0], world);
                anchors.push_back(world);
            }
    } else if (isKitOfType(sub, SoKAF_DimensionKit::getClassTypeId())) {
        for (int i = 0; i < getNumMarker(); ++i) {
            SoKAF_Marker* marker = getMarker(i);
            if (!marker) continue;
            auto* set = SO_GET_PART(marker, "pointSet", SoPointSet);
            auto* vp = static_cast<SoVertexProperty*>(set->vertexProperty.getValue());
            if (!vp) continue;
            for (int v = 0; v < vp->vertex.getNum(); ++v) anchors.push_back(vp->vertex[v]);
        }
    }
    for (int i = 0; i < planeCount; ++i) {
        const SbPlane& plane = element->get(i, TRUE);
        bool inside = false;
        for (const SbVec3f& p : anchors)
            if (plane.isInHalfSpace(p)) {
                inside = true;
                break;
            }
        if (!inside) return true;
    }
    return false;
}
