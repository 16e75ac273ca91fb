#include "pmi/SoKAF_ImageKit.h"

#include <Inventor/SbImage.h>
#include <Inventor/SbPlane.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoDepthBufferElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/elements/SoViewportRegionElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoTransform.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Mox_FileCheck.h"
#include "Mox_PMI.h"
#include "Mox_Picture.h"
#include "Mox_Platform.h"
#include "coinext/ScreenSpace.h"
#include "core/KafProgramLog.h"

namespace {

// A grey picture with a red frame and cross: what an unreadable picture shows instead.
constexpr int kPlaceholderSize = 32;

std::vector<unsigned char> placeholderPixels() {
    std::vector<unsigned char> px(kPlaceholderSize * kPlaceholderSize * 3);
    for (int y = 0; y < kPlaceholderSize; ++y)
        for (int x = 0; x < kPlaceholderSize; ++x) {
            const bool edge = x < 2 || y < 2 || x >= kPlaceholderSize - 2 || y >= kPlaceholderSize - 2;
            const bool cross = std::abs(x - y) <= 1 || std::abs(x + y - (kPlaceholderSize - 1)) <= 1;
            unsigned char* p = &px[static_cast<std::size_t>((y * kPlaceholderSize + x) * 3)];
            if (edge || cross) {
                p[0] = 220, p[1] = 30, p[2] = 30;
            } else {
                p[0] = p[1] = p[2] = 160;
            }
        }
    return px;
}

float ratio(float width, float height) {
    // A picture without height keeps the square shape.
    return height > 0 ? width / height : 1.0f;
}

}  // namespace

class SoKAF_ImageKitP {
public:
    float scale = 0;
    float aspect = 1;
    int saveStyle = 0;
    bool placeholder = false;
    Mox_PMI* pmi = nullptr;  // not owned
};

KAF_KIT_SOURCE(SoKAF_ImageKit);

void SoKAF_ImageKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_ImageKit, SoKAF_AnnotationKit);
}

SoKAF_ImageKit::SoKAF_ImageKit(SoKAF_State* state) : SoKAF_AnnotationKit(state, nullptr, nullptr) {
    KAF_KIT_CONSTRUCTOR(SoKAF_ImageKit);
    KAF_KIT_ADD_CATALOG_ENTRY(baseKit, SoBaseKit, TRUE, topSeparator, trans, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(trans, SoTransform, TRUE, topSeparator, image, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(image, SoImage, TRUE, topSeparator, "", TRUE);
    KAF_KIT_ADD_FIELD(localPnt, (0, 0));
    KAF_KIT_ADD_FIELD(bPinFlg, (FALSE));
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_ImageKitP;
    getPart("trans", TRUE);
    setPickStyle(SoPickStyle::BOUNDING_BOX_ON_TOP);
}

SoKAF_ImageKit::~SoKAF_ImageKit() {
    delete m_p;
}

SoImage* SoKAF_ImageKit::imagePart() {
    return static_cast<SoImage*>(getPart("image", TRUE));
}

int SoKAF_ImageKit::initData() {
    return inherited::initData();
}

int SoKAF_ImageKit::initData(Mox_PMI* pmi) {
    initData();
    m_p->pmi = nullptr;
    if (!pmi || pmi->GetPictureNum() == 0) return 0;
    const Mox_Picture* picture = pmi->GetPictureByIndex(0);
    if (!picture) return 0;
    m_p->saveStyle = static_cast<int>(picture->GetPictureSaveStyle());
    if (picture->GetScaleY() > 0.000001f) m_p->scale = picture->GetScaleY();
    m_p->pmi = m_p->saveStyle == MoxPicSavePixels ? pmi : nullptr;
    attachMoxObj(m_p->pmi);
    const std::string path = Mox_Platform::WStringToPath(picture->GetPictureSavePath()).native();
    const float w = picture->GetDisplayWidth();
    const float h = picture->GetDisplayHeight();
    m_p->aspect = ratio(w, h);
    SoImage* image = imagePart();
    image->vertAlignment = SoImage::HALF;
    image->horAlignment = SoImage::CENTER;
    image->width = static_cast<int>(w);
    image->height = static_cast<int>(h);

    std::uint32_t count = 0;
    unsigned char* bytes = nullptr;
    picture->GetData(count, bytes);
    if (bytes && m_p->saveStyle == MoxPicSavePixels) {
        const int aw = static_cast<int>(picture->GetActualWidth());
        const int ah = static_cast<int>(picture->GetActualHeight());
        const int nc = picture->GetNC();
        const bool fits = aw > 0 && ah > 0 && nc >= 1 && nc <= 4 &&
                          static_cast<std::uint64_t>(aw) * static_cast<std::uint64_t>(ah) *
                                  static_cast<std::uint64_t>(nc) <=
                              count;
        if (fits) {
            m_p->placeholder = false;
            const SbBool notify = image->image.enableNotify(FALSE);
            image->image.setValue(SbVec2s(static_cast<short>(aw), static_cast<short>(ah)), nc, bytes);
            image->image.enableNotify(notify);
        } else {
            kafLogErr(L"Err:PMI(%u)图片数据与尺寸不符", pmi->GetID());
            setImage(SbString());
        }
    } else {
        setImage(SbString(path.c_str()));
    }
    std::free(bytes);
    const MOX_PNT32 at = picture->GetLocation();
    localPnt = SbVec2f(at.x, at.y);
    bPinFlg = TRUE;
    return 0;
}

int SoKAF_ImageKit::writeToMoxPicture() {
    // Only a kit that keeps the picture's bytes is attached to its PMI.
    Mox_PMI* pmi = m_p->pmi;
    if (!pmi || getMoxObjCache() != static_cast<Mox_Object*>(pmi)) return 1;
    Mox_Picture* picture = pmi->GetPictureByIndex(0);
    if (!picture) return 1;
    const SbVec2f at = localPnt.getValue();
    picture->SetLocation(MOX_PNT32{at[0], at[1], 0});
    if (auto* image = static_cast<SoImage*>(getPart("image", FALSE))) {
        picture->SetDisplayWidth(static_cast<float>(image->width.getValue()));
        picture->SetDisplayHeight(static_cast<float>(image->height.getValue()));
    }
    picture->SetScaleY(m_p->scale);
    return 1;
}

void SoKAF_ImageKit::setSize(const SbVec2s& size, float scale) {
    SoImage* image = imagePart();
    image->width = size[0];
    image->height = size[1];
    m_p->scale = scale;
    m_p->aspect = ratio(size[0], size[1]);
}

void SoKAF_ImageKit::setLocal(const SbVec2f& point) {
    localPnt = point;
    bPinFlg = TRUE;
}

SbVec2f SoKAF_ImageKit::getLocal() const {
    return localPnt.getValue();
}

int SoKAF_ImageKit::getSaveStyle() const {
    return m_p->saveStyle;
}

float SoKAF_ImageKit::getScale() const {
    return m_p->scale;
}

float SoKAF_ImageKit::getAspectRatio() const {
    return m_p->aspect;
}

bool SoKAF_ImageKit::setImage(const SbString& filename) {
    SoImage* image = imagePart();
    // Read here first: SoImage would draw nothing for a file it cannot read.
    SbImage probe;
    // A named pipe or a device is never read: it could block the drawing for good.
    std::string special;
    const bool readable =
        filename.getLength() > 0 && Mox_FileCheck::CanWriteFile(filename.getString(), special);
    if (!special.empty()) std::fprintf(stderr, "Kolta: %s\n", special.c_str());
    if (readable && probe.readFile(filename)) {
        m_p->placeholder = false;
        image->filename = filename;
        return true;
    }
    if (filename.getLength() > 0) {
        const std::wstring name = Mox_Platform::PathToWString(filename.getString());
        kafLogErr(L"Err:图片文件无法读取:%ls", name.c_str());
    }
    const std::vector<unsigned char> px = placeholderPixels();
    const SbBool notify = image->filename.enableNotify(FALSE);
    image->filename = "";
    image->filename.enableNotify(notify);
    image->image.setValue(SbVec2s(kPlaceholderSize, kPlaceholderSize), 3, px.data());
    m_p->placeholder = true;
    return false;
}

void SoKAF_ImageKit::setImage(const SbVec2s& size, int components, const unsigned char* bytes,
                              CopyPolicy policy) {
    m_p->placeholder = false;
    imagePart()->image.setValue(size, components, bytes,
                                policy == NO_COPY ? SoSFImage::NO_COPY : SoSFImage::COPY);
}

void SoKAF_ImageKit::setPosition(const SbVec3f& point) {
    static_cast<SoTransform*>(getPart("trans", TRUE))->translation = point;
}

void SoKAF_ImageKit::setAlignment(HorAlignment horizontal, VertAlignment vertical) {
    SoImage* image = imagePart();
    image->horAlignment = horizontal;
    image->vertAlignment = vertical;
}

int SoKAF_ImageKit::getImageWidth() {
    return imagePart()->width.getValue();
}

int SoKAF_ImageKit::getImageHeight() {
    return imagePart()->height.getValue();
}

SbString SoKAF_ImageKit::getImageFilename() {
    return imagePart()->filename.getValue();
}

bool SoKAF_ImageKit::showsPlaceholder() const {
    return m_p->placeholder;
}

SoTransform* SoKAF_ImageKit::GetTransform() {
    return static_cast<SoTransform*>(getPart("trans", FALSE));
}

void SoKAF_ImageKit::setBaseKit(SoBaseKit* kit) {
    setPart("baseKit", kit);
}

SoBaseKit* SoKAF_ImageKit::getBaseKit() {
    return static_cast<SoBaseKit*>(getPart("baseKit", FALSE));
}

void SoKAF_ImageKit::getBoundingBox(SoGetBoundingBoxAction* action) {
    SoState* state = action->getState();
    state->push();
    if (bPinFlg.getValue()) {
        const SbBool notify = enableNotify(FALSE);
        const SbMatrix& model = SoModelMatrixElement::get(state);
        SbVec3f origin;
        model.multVecMatrix(SbVec3f(0, 0, 0), origin);
        const SbViewVolume& volume = SoViewVolumeElement::get(state);
        const SbViewportRegion& viewport = SoViewportRegionElement::get(state);
        const float d = volume.getPlane(0).getDistance(origin);
        const SbVec2f at = localPnt.getValue();
        const SbVec3f p = volume.getPlanePoint(-d, at);
        SbVec3f local;
        model.inverse().multVecMatrix(p, local);
        auto* t = static_cast<SoTransform*>(getPart("trans", TRUE));
        const SbBool tNotify = t->translation.enableNotify(FALSE);
        t->translation = local;
        t->translation.enableNotify(tNotify);
        if (m_p->scale > 0) {
            const float height = viewport.getWindowSize()[1] / m_p->scale;
            SoImage* image = imagePart();
            image->height = static_cast<int>(height);
            image->width = static_cast<int>(m_p->aspect * height);
        }
        enableNotify(notify);
    }
    if (getVisibleFlg() || getEnablePickFlg()) SoBaseKit::getBoundingBox(action);
    state->pop();
}

void SoKAF_ImageKit::GLRender(SoGLRenderAction* action) {
    SoState* state = action->getState();
    if (bPinFlg.getValue() && coinext::IsWindowFixedHidden(action)) {
        SoCacheElement::invalidate(state);
        return;
    }
    state->push();
    SoDepthBufferElement::set(state, TRUE, TRUE, SoDepthBufferElement::ALWAYS, SbVec2f(0, 0));
    if (getVisibleFlg()) SoBaseKit::GLRender(action);
    state->pop();
    if (bPinFlg.getValue()) SoCacheElement::invalidate(state);
}
