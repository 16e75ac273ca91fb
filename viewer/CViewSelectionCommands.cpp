// The view's selection commands: deleting PMI, hiding and deleting magnetic lines, deleting
// clip planes and clip lines. Embedded with events asked for, the container decides: the
// commands fire their event with the ids instead of acting.
#include <Inventor/SoPath.h>

#include <algorithm>

#include "CGraphOperation.h"
#include "CKoltaApp.h"
#include "CKoltaAutomation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CViewContext.h"
#include "CViewMenus.h"
#include "KoltaPrompt.h"
#include "MessageIds.h"
#include "Mox_PMI.h"
#include "core/SoKAF_EntityKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_BodyKit.h"
#include "pmi/SoKAF_FdtKit.h"

namespace {

constexpr UINT IDS_SURE_TO_DELETE = 62997;

void AddTo(std::wstring& list, const std::wstring& piece) {
    if (!list.empty()) list += L';';
    list += piece;
}

kolta::automation::CKoltaEvents* Events() {
    CKoltaApp* app = CKoltaApp::Instance();
    return app && app->GetAutomation() ? &app->GetAutomation()->Events() : nullptr;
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
        if (container) {
            Mox_PMI* pmi = kit->getAttchMoxPMI();
            if (pmi && pmi->GetType() == MoxPMIImage) continue;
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
    if (container) {
        if (auto* events = Events()) events->FireOnTagDelEvent(ids, names);
        return;
    }
    // The paths go with the selection: delete once the ids are known.
    scene->deselectAll(1);
    for (const Doomed& d : doomed) {
        m_pDocument->SendToFrame(WM_FRAME_COLLAB_PMI, reinterpret_cast<WPARAM>(d.kit), LPARAM(d.id));
        CGraphOperation::DelPMI(scene, d.plcPath, d.id);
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
        if (auto* events = Events()) events->FireOnSetMegneticLineVisible(ids, false);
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
        if (auto* events = Events()) events->FireOnDelMegneticLine(ids);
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
