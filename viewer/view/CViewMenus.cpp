#include "CViewMenus.h"

#include <Inventor/SbMatrix.h>
#include <Inventor/SoPath.h>

#include <QMenu>

#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CStringTable.h"
#include "CViewContext.h"
#include "IViewFrame.h"
#include "KoltaViewerIds.h"
#include "Mox_ComText.h"
#include "Mox_PMI.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "pmi/SoKAF_FdtKit.h"

using namespace kolta::viewer;

namespace {

ViewMenuItem Item(UINT id, UINT textId) {
    ViewMenuItem item;
    item.id = id;
    item.text = CStringTable::LoadString(textId);
    return item;
}
ViewMenuItem Separator() {
    return {};
}

bool IsIdentity(const MOX_MTX32& m) {
    for (int i = 0; i < 16; ++i)
        if (m.m[i] != ((i % 5 == 0) ? 1.0f : 0.0f)) return false;
    return true;
}

// The PMI items: add-leader and edit only for notes made in the viewer.
void AddPmiItems(std::vector<ViewMenuItem>& items, SoKAF_FdtKit* kit) {
    Mox_PMI* pmi = kit->getAttchMoxPMI();
    bool edit = false;
    if (pmi && pmi->GetPMISource() != MoxPMIFromCAD) {
        const bool note = pmi->GetType() == MoxPMINote;
        const bool userNote = pmi->GetType() == MoxPMIUserNote && !pmi->GetComText().empty();
        edit = note || userNote;
        if (edit && IsIdentity(pmi->GetDefPlane()) && !pmi->GetLeaders().empty()) {
            ViewMenuItem leader;
            leader.id = ID_ADD_LEADER;
            leader.text = kolta::platform::Text(L"添加引线", L"Add Leader");
            items.push_back(leader);
        }
    }
    if (pmi) {
        items.push_back(Item(ID_LINK_PMI_TO_VIEWS, 63187));
        if (edit) items.push_back(Item(ID_EDIT_PMI, 32993));
    }
    items.push_back(Item(ID_DELETE_PMI, 32994));
}

void AddGeneralItems(std::vector<ViewMenuItem>& items, CKoltaDoc& doc, SoKAF_MainDoc* scene,
                     const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* config) {
    const bool loaded = doc.HasModel();
    SoKAF_State* state = scene ? scene->getKAFState() : nullptr;
    items.push_back(Item(ID_LOAD_MODEL, 62978));
    items.push_back(Separator());
    items.push_back(Item(ID_SHOW_MODEL_TREE, 62979));
    if (loaded) {
        items.push_back(Item(ID_SHOW_VIEWS_PANE, 62981));
        items.push_back(Item(ID_SHOW_COLLABORATION_PANE, 63180));
        items.push_back(Item(ID_SHOW_PROPERTY_PANE, 62983));
    }
    items.push_back(Separator());
    items.push_back(Item(ID_TOOLBAR_STANDARD, 62984));
    if (loaded && state) {
        if (config && config->bmeasure()) items.push_back(Item(ID_TOOLBAR_MARKUP, 62985));
        if (config && config->bsectionplanes()) items.push_back(Item(ID_TOOLBAR_SECTION, 62986));
        if (config && config->banimation()) items.push_back(Item(ID_TOOLBAR_ANIMATION, 62987));
        bool assembly = true;
        if (config) config->getUserConfigParamValue("IncludeAssyModule", assembly);
        if (assembly) items.push_back(Item(ID_TOOLBAR_ASSEMBLY, 63047));
        if (config && config->has_bcollision()) items.push_back(Item(ID_TOOLBAR_CLASH, 63048));
        items.push_back(Separator());
        ViewMenuItem render;
        render.text = CStringTable::LoadString(62993);
        const int mode = int(state->getRenderMod());
        const struct {
            UINT id, text;
            int mode;
        } modes[] = {{ID_RENDER_SHADED, 62988, 0},
                     {ID_RENDER_SHADED_EDGES, 62989, 1},
                     {ID_RENDER_WIREFRAME, 62990, 2},
                     {ID_RENDER_MESH, 62991, 3},
                     {ID_RENDER_TRANSPARENT, 62992, 5}};
        for (const auto& m : modes) {
            ViewMenuItem item = Item(m.id, m.text);
            item.checked = m.mode == mode;
            render.sub.push_back(item);
        }
        items.push_back(render);
    }
    items.push_back(Separator());
    items.push_back(Item(ID_BACKGROUND_COLOUR, 62994));
    items.push_back(Separator());
    items.push_back(Item(ID_FULL_SCREEN, 62995));
    items.push_back(Separator());
    items.push_back(Item(ID_APP_ABOUT, 62996));
}

}  // namespace

std::vector<ViewMenuItem> BuildViewContextMenu(const CKoltaView& view, bool& component) {
    component = false;
    std::vector<ViewMenuItem> items;
    CKoltaDoc* doc = view.GetDocument();
    if (!doc) return items;
    SoKAF_MainDoc* scene = doc->GetSceneDocument();
    SoKAF_State* state = scene ? scene->getKAFState() : nullptr;
    const bool menus = doc->m_IsShowContextMenu != 0;
    const bool idle = view.GetCurrentCommandId() == 0;
    const int selected = scene ? scene->getNumSelected() : 0;
    SoPath* last = selected ? scene->getPath(selected - 1) : nullptr;

    if (idle && menus && scene && scene->getActiveComp() && state && selected == 0) {
        items.push_back(Item(ID_MENU_ZOOM_FIT, 62210));
        items.push_back(Item(ID_UNHIDE_ALL, 63136));
    }
    if (menus && idle && state && last && CGraphOperation::GetAssyNodeFromFullPath(last)) {
        SoKAF_ComponentKit* first = CGraphOperation::GetAssyNodeFromFullPath(scene->getPath(0));
        if (first && first->getPLCID() != 0) {
            component = true;
            std::vector<ViewMenuItem> kit = {Item(ID_HIDE_SELECTION, 63134),
                                             Item(ID_ISOLATE_SELECTION, 63135),
                                             Item(ID_SET_TRANSPARENCY, 63011), Item(ID_SET_COLOR, 63012)};
            kit[2].enabled = int(state->getRenderMod()) != 5;
            return kit;
        }
    }
    const short noteEdit = view.GetFrame() ? view.GetFrame()->GetNoteEditMode() : 0;
    bool magnetic = false;
    for (int i = 0; menus && i < selected; ++i)
        magnetic = magnetic || CGraphOperation::GetMagneticLineKit(scene->getPath(i));
    if (SoKAF_FdtKit* pmi = menus && state ? FindPmiKitInPath(last) : nullptr) {
        if (noteEdit == 0) AddPmiItems(items, pmi);
    } else if (magnetic) {
        items.push_back(Item(ID_MENU_HIDE_MAGLINES, 63178));
        items.push_back(Item(ID_MENU_MAGLINE_PROPERTIES, 63150));
        items.push_back(Item(ID_DELETE_MAGLINE, 32994));
    } else if (menus && idle && state && last && CGraphOperation::GetClipPlaneKit(last)) {
        items.push_back(Item(ID_DELETE_CLIP_PLANES, 32994));
    } else if (menus && idle && state && last && CGraphOperation::GetClipLineKit(last)) {
        items.push_back(Item(ID_DELETE_CLIP_LINES, 32994));
    } else if (doc->IsEmbedded() && menus) {
        AddGeneralItems(items, *doc, scene, view.GetConfig());
    }
    return items;
}

QMenu* CreateViewMenu(const std::vector<ViewMenuItem>& items, QWidget* parent,
                      const std::function<void(UINT)>& onCommand) {
    auto* menu = new QMenu(parent);
    for (const ViewMenuItem& item : items) {
        if (item.IsSeparator()) {
            menu->addSeparator();
        } else if (!item.sub.empty()) {
            QMenu* sub = CreateViewMenu(item.sub, menu, onCommand);
            sub->setTitle(QString::fromStdWString(item.text));
            menu->addMenu(sub);
        } else {
            QAction* action = menu->addAction(QString::fromStdWString(item.text));
            action->setData(item.id);
            action->setEnabled(item.enabled);
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
            const UINT id = item.id;
            QObject::connect(action, &QAction::triggered, menu, [onCommand, id] { onCommand(id); });
        }
    }
    return menu;
}
