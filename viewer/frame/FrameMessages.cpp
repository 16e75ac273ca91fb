// The frame's private messages: each forwards to the pane, view, document or command host
// that acts on it. A message whose payload pointer is null does nothing and answers the
// message's usual result (-1 for the refused suffix).
#include <Inventor/SoPath.h>

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <cstdio>

#include "CCommandHost.h"
#include "CKoltaDoc.h"
#include "CMainFrame.h"
#include "CRibbonBar.h"
#include "CStringTable.h"
#include "FrameText.h"
#include "HBhvBehaviorManager.h"
#include "IFrameReceivers.h"
#include "KoltaConfig.pb.h"
#include "KoltaViewerIds.h"

using namespace kolta::viewer;
using NS_AnimEngine::HBhvBehaviorManager;

namespace {

const wchar_t* Text(WPARAM value) {
    return reinterpret_cast<const wchar_t*>(value);
}

// The object a message's parameter points at.
template <class T>
T* Pointer(WPARAM value) {
    return reinterpret_cast<T*>(value);
}

}  // namespace

void CMainFrame::InstallFrameMessages() {
    auto on = [this](UINT message, CMessageTarget::Handler handler) {
        m_target.OnMessage(message, std::move(handler));
    };
    on(WM_FRAME_REBUILD_MODEL_TREE, [this](WPARAM w, LPARAM) -> LRESULT {
        m_pReceivers->RebuildModelTree(Pointer<SoKAF_MainDoc>(w));
        m_pReceivers->RefreshPropertyList();
        return 0;
    });
    on(WM_FRAME_REBUILD_VIEWS_PANE, [this](WPARAM w, LPARAM) -> LRESULT {
        m_pReceivers->RebuildViewsTree(Pointer<SoKAF_MainDoc>(w));
        return 0;
    });
    on(WM_FRAME_END_COMMANDS, [this](WPARAM w, LPARAM) -> LRESULT {
        if (w)
            m_pReceivers->TerminateCommandByID(static_cast<UINT>(w));
        else
            m_pCommandHost->TerminateAllCommand();
        return 0;
    });
    on(WM_FRAME_STATUS_TEXT, [this](WPARAM w, LPARAM) -> LRESULT {
        if (w) SetPaneText(0, Text(w));
        return 0;
    });
    on(WM_FRAME_REBUILD_COLLABORATION, [this](WPARAM w, LPARAM) -> LRESULT {
        m_pReceivers->ResetCollaboration(Pointer<SoKAF_MainDoc>(w));
        return 0;
    });
    on(WM_FRAME_COLLAB_PMI, [this](WPARAM w, LPARAM l) -> LRESULT {
        if (w) m_pReceivers->AddPmiToGroup(Pointer<SoNode>(w), static_cast<int>(l));
        return 0;
    });
    on(WM_FRAME_UPDATE_VIEWS, [this](WPARAM, LPARAM) -> LRESULT {
        m_pReceivers->UpdateAllViews(2);
        return 0;
    });
    on(WM_FRAME_LOAD_ANIMATION, [this](WPARAM w, LPARAM) -> LRESULT {
        if (!w) return 0;
        m_pReceivers->LoadAnimation(Text(w));
        OnCommand(ID_RECORD_TOGGLE);
        return 0;
    });
    on(WM_FRAME_PLAY_ANIMATION, [this](WPARAM w, LPARAM) -> LRESULT {
        if (!w) return 0;
        m_pReceivers->LoadAnimation(Text(w));
        m_pReceivers->TogglePlay();
        return 0;
    });
    // Pane 0 when wParam is 0, else pane 1; a null text empties the pane.
    on(WM_FRAME_STATUS_PANE_TEXT, [this](WPARAM w, LPARAM l) -> LRESULT {
        SetPaneText(w ? 1 : 0, l ? Text(static_cast<WPARAM>(l)) : L"");
        return 0;
    });
    on(WM_FRAME_SCENE_PICK, [this](WPARAM w, LPARAM) -> LRESULT {
        if (w) OnScenePick(Pointer<SoPath>(w));
        return 0;
    });
    on(WM_FRAME_SELECTION_FLAG, [this](WPARAM w, LPARAM) -> LRESULT {
        m_bEmbeddedSelection = w != 0;
        return 0;
    });
    for (UINT message :
         {WM_FRAME_IDLE_126, WM_FRAME_IDLE_145, WM_FRAME_EXPORT_NOTE_FILES, WM_FRAME_OPEN_NOTE_FILE})
        on(message, [](WPARAM, LPARAM) -> LRESULT { return 0; });
    on(WM_FRAME_SELECT_VIEW_BY_NAME, [this](WPARAM w, LPARAM) -> LRESULT {
        if (w) SelectViewByName(Text(w));
        return 1;
    });
    on(WM_FRAME_ITEM_REPORT, [this](WPARAM w, LPARAM l) -> LRESULT {
        if (w && m_pReceivers->IsModelLoaded())
            m_pReceivers->FireItemCheckEvent(Text(w), static_cast<int>(l) != 0);
        return 0;
    });
    on(WM_FRAME_SELECT_VIEW_ITEM, [this](WPARAM, LPARAM l) -> LRESULT {
        if (l) m_pReceivers->SelectViewItem(Pointer<SoNode>(static_cast<WPARAM>(l)));
        return 0;
    });
    on(WM_FRAME_CLEAR_NOTE_GROUPS, [this](WPARAM, LPARAM) -> LRESULT {
        m_pReceivers->ClearUserNoteGroups();
        return 0;
    });
    // wParam: a wide text (the frame's CString) for the text-height combo.
    on(WM_FRAME_SET_TEXT_HEIGHT, [this](WPARAM w, LPARAM) -> LRESULT {
        if (!w) return 0;
        if (QComboBox* combo = m_pRibbon ? m_pRibbon->FindCombo(ID_TEXT_HEIGHT) : nullptr) {
            combo->setEditText(QString::fromStdWString(*reinterpret_cast<const std::wstring*>(w)));
            OnTextHeight();
        }
        return 0;
    });
    on(WM_FRAME_WRAP_VIEW_IN_TABS, [this](WPARAM w, LPARAM l) -> LRESULT {
        if (!w || !l) return 0;
        return m_pReceivers->WrapViewInTabs(Pointer<CKoltaDoc>(w),
                                            Pointer<CKoltaView>(static_cast<WPARAM>(l)));
    });
    on(WM_FRAME_UNWRAP_VIEW, [this](WPARAM, LPARAM) -> LRESULT { return m_pReceivers->UnwrapView(); });
    on(WM_FRAME_ADD_VIEW_ITEM, [this](WPARAM w, LPARAM) -> LRESULT {
        if (w) m_pReceivers->AddViewItem(Pointer<SoNode>(w));
        return 0;
    });
    on(WM_FRAME_KEY_EDITOR, [this](WPARAM w, LPARAM) -> LRESULT {
        m_pReceivers->ShowKeyEditor(Pointer<SoKAF_MainDoc>(w));
        m_bRangeEdited = false;
        return 0;
    });
    on(WM_FRAME_RECORD_CLIP_PLANES, [this](WPARAM w, LPARAM l) -> LRESULT {
        if (!m_pReceivers->IsRecording()) return 0;
        if (l && QString::fromWCharArray(Text(static_cast<WPARAM>(l)))
                         .compare(QLatin1String("Begin"), Qt::CaseInsensitive) == 0)
            m_pReceivers->RecordAllClipPlanes();
        else if (w)
            m_pReceivers->RecordClipPlane(Pointer<SoNode>(w));
        return 1;
    });
    on(WM_FRAME_DELETE_COMPONENT_NOTES, [this](WPARAM w, LPARAM) -> LRESULT {
        if (w) m_pReceivers->DeleteComponentNotes(Text(w));
        return 0;
    });
    on(WM_FRAME_CHECK_NOTE_GROUP, [this](WPARAM w, LPARAM) -> LRESULT {
        m_pReceivers->SetNoteGroupCheck(static_cast<int>(w));
        return 0;
    });
    on(WM_FRAME_DELETE_MAGLINE_ITEM, [this](WPARAM w, LPARAM) -> LRESULT {
        m_pReceivers->DeleteMagneticLineItem(static_cast<int>(w));
        return 0;
    });
    on(WM_FRAME_REMOVE_MAGLINE_LINKS, [this](WPARAM w, LPARAM) -> LRESULT {
        m_pReceivers->RemoveMagneticLineLinks(static_cast<int>(w));
        return 0;
    });
    on(WM_FRAME_SET_SUFFIX, [this](WPARAM w, LPARAM) -> LRESULT { return SetSuffixText(w ? Text(w) : L""); });
    on(WM_FRAME_CHECK_COLLAB_ITEM, [this](WPARAM w, LPARAM l) -> LRESULT {
        m_pReceivers->CheckCollaborationItem(static_cast<int>(w), static_cast<int>(l));
        return 0;
    });
    on(WM_FRAME_PLAY_RANGE_END, [this](WPARAM, LPARAM) -> LRESULT {
        SetPlayRangeEnd();
        return 1;
    });
    on(WM_FRAME_ZOOM_BOX_FLAG, [this](WPARAM w, LPARAM) -> LRESULT {
        m_pReceivers->SetZoomBoxFlag(w != 0);
        return 1;
    });
    on(WM_FRAME_REFRESH_CLIP_ITEMS, [this](WPARAM w, LPARAM) -> LRESULT {
        if (w && std::wstring(Text(w)) == L"APPLYTO") m_pReceivers->RefreshClipPlaneItems();
        return 0;
    });
    on(WM_FRAME_DELETE_CLIP_ITEM, [this](WPARAM w, LPARAM) -> LRESULT {
        m_pReceivers->RemoveClipItem(static_cast<int>(w));
        return 0;
    });
    on(WM_FRAME_APPLY_PLAY_RANGE, [this](WPARAM, LPARAM) -> LRESULT {
        m_pReceivers->ApplyPlayRange();
        return 1;
    });
    // Options applied: the panes follow bNormalModel.
    m_target.OnCommand(ID_VIEW_REAPPLY_OPTIONS, [this](WPARAM, LPARAM) -> LRESULT {
        if (m_pConfig) ApplyPaneVisibility(*m_pConfig);
        return 1;
    });
    // Every other command sent or posted to the frame (the model tree's Save As, the view's and
    // the automation's commands) takes the ribbon's road.
    on(WM_COMMAND, [this](WPARAM w, LPARAM) -> LRESULT {
        OnCommand(LoWord(w));
        return 0;
    });
}

void CMainFrame::SelectViewByName(const std::wstring& name) {
    if (name.empty() || m_pReceivers->SelectModelViewByName(name)) return;
    struct StandardView {
        UINT caption;
        float x, y, z, w;
    };
    // Orientations of the view's own standard-view commands; 62210 shows all.
    static const StandardView views[] = {
        {62210, 0, 0, 0, 0},
        {62202, 0, 0, 0, 1},
        {62203, 0, -1, 0, 0},
        {62204, 0, -0.70710677f, -0.f, 0.70710677f},
        {62205, 0, 0.70710677f, 0, 0.70710677f},
        {62206, -0.70710677f, 0, -0.f, 0.70710677f},
        {62207, 0, 0.70710677f, -0.70710677f, 0},
        {62208, -0.27984396f, 0.36470398f, 0.11591448f, 0.8804784f},
    };
    const QString wanted = QString::fromStdWString(name);
    for (const StandardView& view : views) {
        if (wanted.compare(QString::fromStdWString(CStringTable::LoadString(view.caption)),
                           Qt::CaseInsensitive) != 0)
            continue;
        if (view.caption == 62210)
            m_pReceivers->ViewAll();
        else
            m_pReceivers->FlyToOrientation(view.x, view.y, view.z, view.w);
        if (m_pConfig && m_pConfig->bhideallpmi()) m_pReceivers->HideAllPmi();
        return;
    }
}

void CMainFrame::OnScenePick(SoPath* path) {
    m_pReceivers->OnScenePick(path);
    std::vector<std::wstring> heights;
    unsigned int colour = 0;
    m_pReceivers->SelectedPmiStyle(heights, colour);
    if (!heights.empty() && m_hInPlaceFrame && m_pDocument && m_pDocument->IsEmbedded())
        ::SendMessage(m_hInPlaceFrame, WM_FRAME_TEXT_HEIGHT_LIST, 0, reinterpret_cast<LPARAM>(&heights));
    if (!heights.empty() && m_pRibbon) {
        QComboBox* combo = m_pRibbon->FindCombo(ID_TEXT_HEIGHT);
        ribbon::CRibbonColorButton* button = m_pRibbon->FindColorButton(ID_TEXT_COLOR);
        if (combo && button) {
            combo->setEditText(QString::fromStdWString(CommonHeightText(heights)));
            button->SetColor(colour);
        }
    }
    // The sender referenced the path for the posted message.
    static_cast<SoPath*>(path)->unref();
}

void CMainFrame::SetPlayRangeEnd() {
    HBhvBehaviorManager* animation = m_pDocument ? m_pDocument->GetCurrentAnimation() : nullptr;
    QLineEdit* begin = m_pRibbon ? m_pRibbon->FindEdit(ID_ANIM_RANGE_BEGIN) : nullptr;
    QLineEdit* end = m_pRibbon ? m_pRibbon->FindEdit(ID_ANIM_RANGE_END) : nullptr;
    if (!animation || !animation->m_bPlayRange || !begin || !end || animation->m_iTicksPerSecond <= 0) return;
    const int last = animation->GetAllAniLastTick();
    char text[64];
    std::snprintf(
        text, sizeof text, "%.2f",
        static_cast<double>(static_cast<float>(last) / static_cast<float>(animation->m_iTicksPerSecond)));
    end->setText(QString::fromLatin1(text));
    animation->m_fRangeEnd = static_cast<float>(last);
}
