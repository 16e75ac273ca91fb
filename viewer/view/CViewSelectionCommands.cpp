// The view's selection commands: deleting PMI, hiding and deleting magnetic lines, deleting
// clip planes and clip lines. Embedded with events asked for, the container decides: the
// commands fire their event with the ids instead of acting.
#include <Inventor/SoPath.h>

#include <algorithm>
#include <filesystem>

#include "CAnimationAPI.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CViewContext.h"
#include "CViewMenus.h"
#include "HPoint.h"
#include "IViewFrame.h"
#include "IViewParts.h"
#include "KoltaPrompt.h"
#include "KoltaViewerIds.h"
#include "MessageIds.h"
#include "Mox_PMI.h"
#include "core/SoKAF_EntityKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_BodyKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_ImageKit.h"

namespace {

constexpr UINT IDS_SURE_TO_DELETE = 62997;

void AddTo(std::wstring& list, const std::wstring& piece) {
    if (!list.empty()) list += L';';
    list += piece;
}

// A PMI whose two-dimensional entity is a picture (a seal or an image note).
bool IsPicture(SoKAF_FdtKit* kit) {
    SoKAF_2dEntityKit* entity = kit ? kit->getSub2DEntity() : nullptr;
    return entity && entity->isOfType(SoKAF_ImageKit::getClassTypeId());
}

}  // namespace

bool CKoltaView::ContainerDecides() const {
    return m_pDocument && m_pDocument->IsEmbedded() && m_pDocument->m_IsActivateEvent != 0;
}

void CKoltaView::DeleteSelectedPmi() {
    SoKAF_MainDoc* scene = m_pDocument ? m_pDocument->GetSceneDocument() : nullptr;
    if (!scene || !scene->getNumSelected()) return;
    if (!m_pDocument->IsEmbedded() && KoltaMessageBox(IDS_SURE_TO_DELETE, MB_YESNO) != IDYES) return;
    const bool container = ContainerDecides();
    std::wstring ids, names;
    struct Doomed {
        SoKAF_FdtKit* kit;
        std::string plcPath;
        std::uint32_t id;
    };
    std::vector<Doomed> doomed;
    const int count = scene->getNumSelected();
    for (int i = 0; i < count; ++i) {
        SoPath* path = scene->getPath(i);
        SoKAF_FdtKit* kit = FindPmiKitInPath(path);
        SoKAF_NodeKit* node = kit ? kit->getNodeKit() : nullptr;
        if (!node) continue;
        // The container decides about every PMI but pictures, which go here.
        if (container && !IsPicture(kit)) {
            Mox_PMI* pmi = kit->getAttchMoxPMI();
            AddTo(ids, std::to_wstring(node->getID()));
            AddTo(names, pmi ? pmi->GetName() : std::wstring());
            continue;
        }
        std::string plcPath;
        CGraphOperation::GetNodePlcPath(path, plcPath, false);
        const bool twice =
            std::any_of(doomed.begin(), doomed.end(), [&](const Doomed& d) { return d.kit == kit; });
        if (!twice) doomed.push_back({kit, plcPath, node->getID()});
    }
    // The paths go with the selection: delete once the ids are known.
    if (!doomed.empty()) scene->deselectAll(1);
    const HWND keyEditor = GetFrame() ? GetFrame()->GetKeyEditorHandle() : nullptr;
    // Pictures that only the scene holds: the animation records them hidden.
    std::vector<std::string> pictureNames, pictureFiles;
    std::vector<NS_AnimEngine::HPoint> positions, scales;
    for (const Doomed& d : doomed) {
        if (keyEditor && ::IsWindow(keyEditor))
            ::SendMessage(keyEditor, WM_KEYEDITOR_PMI_DELETED, WPARAM(d.id), 0);
        m_pDocument->SendToFrame(WM_FRAME_COLLAB_PMI, reinterpret_cast<WPARAM>(d.kit), LPARAM(d.id));
        if (!IsPicture(d.kit)) {
            CGraphOperation::DelPMI(scene, d.plcPath, d.id);
            continue;
        }
        auto* picture = static_cast<SoKAF_ImageKit*>(d.kit->getSub2DEntity());
        if (m_pParts) m_pParts->DetachPictures();
        ::PostMessage(m_pDocument->GetFrameWindow(), WM_FRAME_END_COMMANDS, ID_SEAL_COMMAND, 0);
        SoKAF_NodeKit* node = d.kit->getNodeKit();
        SoKAF_NodeKit* parent = node ? node->getParentNodeKit() : nullptr;
        if (d.kit->getAttchMoxPMI() || !parent) {
            CGraphOperation::DelPMI(scene, d.plcPath, d.id);
            continue;
        }
        std::string name;
        NS_AnimEngine::HPoint position, scale;
        if (RecordedPicturePlacement(m_pViewer, picture, name, position, scale)) {
            pictureNames.push_back(name);
            pictureFiles.push_back(
                std::filesystem::path(picture->getImageFilename().getString()).filename().string());
            positions.push_back(position);
            scales.push_back(scale);
        }
        parent->removeChildNodeKit(node, false);
    }
    if (!pictureNames.empty())
        NS_AnimEngine::CAnimationAPI::GetInstance()->RecImageVisible(pictureNames, pictureFiles, positions,
                                                                     scales);
    if (container) {
        if (m_pDocument->m_fireTagDelEvent) m_pDocument->m_fireTagDelEvent(ids, names);
        return;
    }
    m_pDocument->UpdateAllViews(2);
    m_pDocument->SendToFrame(WM_FRAME_REBUILD_VIEWS_PANE, reinterpret_cast<WPARAM>(scene));
}

void CKoltaView::HideSelectedMagneticLines() {
    SoKAF_MainDoc* scene = m_pDocument ? m_pDocument->GetSceneDocument() : nullptr;
    if (!scene || !m_pDocument->m_IsShowContextMenu) return;
    const bool container = ContainerDecides();
    std::wstring ids;
    std::vector<SoKAF_EntityKit*> lines;
    for (int i = 0; i < scene->getNumSelected(); ++i) {
        SoKAF_EntityKit* line = CGraphOperation::GetMagneticLineKit(scene->getPath(i));
        SoKAF_NodeKit* node = line ? line->getNodeKit() : nullptr;
        if (!node || node->getID() == 0) continue;
        if (container)
            AddTo(ids, std::to_wstring(node->getID()));
        else
            lines.push_back(line);
    }
    if (container) {
        if (m_pDocument->m_fireMagneticLineVisible) m_pDocument->m_fireMagneticLineVisible(ids, false);
        return;
    }
    if (lines.empty()) return;
    for (SoKAF_EntityKit* line : lines) line->setVisible(false);
    scene->deselectAll(1);
    m_pDocument->UpdateAllViews(2);
    for (SoKAF_EntityKit* line : lines)
        if (SoKAF_NodeKit* node = line->getNodeKit())
            m_pDocument->SendToFrame(WM_COLLAB_UNCHECK_MAGLINE, 0, LPARAM(node->getID()));
}

void CKoltaView::DeleteSelectedMagneticLines() {
    SoKAF_MainDoc* scene = m_pDocument ? m_pDocument->GetSceneDocument() : nullptr;
    if (!scene || !scene->getNumSelected() || scene->getActiveComp() != scene->getTopPrototype()) return;
    if (!m_pDocument->IsEmbedded() && KoltaMessageBox(IDS_SURE_TO_DELETE, MB_YESNO) != IDYES) return;
    const bool container = ContainerDecides();
    std::wstring ids;
    std::vector<std::uint32_t> doomed;
    for (int i = 0; i < scene->getNumSelected(); ++i) {
        SoKAF_EntityKit* line = CGraphOperation::GetMagneticLineKit(scene->getPath(i));
        SoKAF_NodeKit* node = line ? line->getNodeKit() : nullptr;
        if (!node || node->getID() == 0 || !CGraphOperation::MagLineUnderRootNode(scene, line)) continue;
        if (container)
            AddTo(ids, std::to_wstring(node->getID()));
        else
            doomed.push_back(node->getID());
    }
    if (container) {
        if (m_pDocument->m_fireDelMagneticLine) m_pDocument->m_fireDelMagneticLine(ids);
        return;
    }
    scene->deselectAll(1);
    for (std::uint32_t id : doomed) {
        CGraphOperation::DelMagneticLine(scene, id);
        m_pDocument->SendToFrame(WM_FRAME_REMOVE_MAGLINE_LINKS, WPARAM(id));
        m_pDocument->SendToFrame(WM_FRAME_DELETE_MAGLINE_ITEM, WPARAM(id));
    }
    m_pDocument->UpdateAllViews(2);
}

void CKoltaView::DeleteSelectedClips(bool lines) {
    SoKAF_MainDoc* scene = m_pDocument ? m_pDocument->GetSceneDocument() : nullptr;
    if (!scene || !scene->getNumSelected()) return;
    if (KoltaMessageBox(IDS_SURE_TO_DELETE, MB_YESNO) != IDYES) return;
    std::vector<std::uint32_t> doomed;
    for (int i = 0; i < scene->getNumSelected(); ++i) {
        SoPath* path = scene->getPath(i);
        SoKAF_EntityKit* kit = lines ? static_cast<SoKAF_EntityKit*>(CGraphOperation::GetClipLineKit(path))
                                     : static_cast<SoKAF_EntityKit*>(CGraphOperation::GetClipPlaneKit(path));
        if (SoKAF_NodeKit* node = kit ? kit->getNodeKit() : nullptr) doomed.push_back(node->getID());
    }
    // Every selected one goes, whatever the deletion does to the selection entries.
    scene->deselectAll(1);
    for (std::uint32_t id : doomed) m_pDocument->SendToFrame(WM_FRAME_DELETE_CLIP_ITEM, WPARAM(id));
    m_pDocument->UpdateAllViews(2);
}
