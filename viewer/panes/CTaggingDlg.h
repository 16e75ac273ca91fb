#pragma once

// The collaboration pane: one check-box tree of the open model's annotations (3D notes,
// component taggings, component serial numbers by suffix, user notes in groups, magnetic lines,
// clip planes and clip lines). An item carries its object's node ID; its check follows the
// object's visibility, and selecting items selects their objects in the 3-D view and the other
// way round. The clip-plane group keeps at most three planes on and remembers which were on
// when it is switched off; serial numbers stay dense per suffix when notes are deleted or
// dragged to another place.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CCollaborationPaneLink.h"
#include "PlatformTypes.h"

class CDragTreeCtrl;
class CKoltaDoc;
class CKoltaView;
class IViewFrame;
class CViewDialog;
class Mox_PMI;
class QTreeWidgetItem;
class SoKAF_MainDoc;
class SoKAF_ModelDisplay;
class SoKAF_NodeKit;
class SoNode;
class SoNodeSensor;
class SoPath;
class SoSensor;
class UserNoteGroup;

class CTaggingDlg : public QWidget, public CCollaborationPaneLink {
public:
    enum { IDD = 6001, IDC_TREE = 1238 };
    // The context menu's commands (menu 386), in menu order.
    enum : UINT { ID_PROPERTIES = 33084, ID_EDIT = 33073, ID_DELETE = 33074, ID_RENAME = 33136 };
    // The fixed groups in the order they are inserted.
    enum Group {
        GroupRoot,
        GroupNote,
        Group3DNote,
        GroupTagging,
        GroupSerialNote,
        GroupComponentSerial,
        GroupMagneticLine,
        GroupAnnotation,
        GroupClipPlane,
        GroupClipLine,
        kGroupCount
    };
    // A clip plane's or clip line's name is shorter than this.
    static constexpr int kNameLimit = 16;
    // At most this many clip planes are on together.
    static constexpr int kMaxPlanesOn = 3;

    // The events fired instead of editing while a container decides (event mode).
    struct ContainerEvents {
        std::function<void(const std::wstring& ids, const std::wstring& labels)> tagDelete;
        std::function<void(const std::wstring& id, const std::wstring& label)> tagEdit;
        std::function<void(const std::wstring& ids)> magneticLineDelete;
        std::function<void(const std::wstring& id)> magneticLineProperties;
    };

    explicit CTaggingDlg(QWidget* parent = nullptr);
    ~CTaggingDlg() override;

    void SetMainFrame(IViewFrame* frame) { m_pFrame = frame; }
    void SetViewsPane(CViewDialog* pane) { m_pViewsPane = pane; }
    // The key-frame editor's window, told about notes deleted through an ID list.
    void SetKeyEditorTarget(HWND editor) { m_hKeyEditor = editor; }
    ContainerEvents events;
    // True while the document is embedded and the container asked for events; the document's
    // flags unless set.
    std::function<bool()> isEventMode;

    // ---- the tree and filing ----
    // The frame's rebuild message: every item deleted, then, with a document, the groups made
    // and the document filed.
    void Reset(SoKAF_MainDoc* doc);
    void AttachDocument(SoKAF_MainDoc* doc);
    void CreateGroupItems();
    // Null: every object of the document; a view: the notes, lines and clips it links.
    void FillTree(SoKAF_ModelDisplay* view);
    // The note groups rebuilt from the node kits the views pane lists.
    void RefillFromViewMap(const std::vector<SoKAF_NodeKit*>& kits);
    void FilePmiKit(SoKAF_NodeKit* kit, bool expand);
    QTreeWidgetItem* AddKitItem(SoKAF_NodeKit* kit, QTreeWidgetItem* group, bool expand);
    void AddPmiItemById(std::uintptr_t id) override;
    void AddMagneticLineItem(std::uintptr_t id) override;
    // Removes the item of a PMI of type 12, 27, 29, 30 or 31; the PMI's type, 0 without one.
    int RemoveKitItem(SoKAF_NodeKit* kit, unsigned int id);
    void RemovePmiItem(SoNode* pmiKit, unsigned int id);
    void RefreshPmiItem(std::uintptr_t id) override;
    // Depth first below start (null: the whole tree).
    QTreeWidgetItem* FindItemByData(unsigned int id, QTreeWidgetItem* start) const;

    // ---- the user's edits ----
    void OnClick(QTreeWidgetItem* item, bool onCheckBox);
    // What a right click does before the menu, and the menu's commands in order; false when no
    // menu opens (an empty menu still opens).
    bool OnRightClick(QTreeWidgetItem* item, std::vector<UINT>& commands);
    void OnCommand(UINT id);
    // Label editing of the item may start.
    bool CanEditLabel(const QTreeWidgetItem* item) const;
    // The end of a label edit; true when the name was kept.
    bool OnEndLabelEdit(QTreeWidgetItem* item, const QString& text);
    void SetSubtreeCheck(QTreeWidgetItem* item, bool check, bool showItem);
    // WM_USER+150: "Note" and everything below it.
    void SetNoteGroupCheck(bool check);
    // WM_USER+157: the magnetic line's item (the line stays).
    void DeleteMagneticLineItem(unsigned int id);
    // WM_USER+159: the magnetic line's item unchecked.
    void UncheckMagneticLine(unsigned int id);
    // WM_USER+161: the item's check only.
    void SetItemCheckById(unsigned int id, bool check);

    // ---- ";"-separated ID lists ----
    // Entries that read as 0 (no number, or zero) are skipped; a negative entry is the id of its
    // 32-bit pattern ("-1" is 4294967295).
    static std::vector<unsigned int> ParseIdList(const std::wstring& ids);
    void DeleteTagsByIds(const std::wstring& ids);
    void DeleteMagneticLinesByIds(const std::wstring& ids);
    void SetMagneticLinesVisible(const std::wstring& ids, bool visible);
    void SetMagneticLinesEffective(const std::wstring& ids, bool effective);
    void GetComponentNotes(const std::string& placementPath, std::wstring& ids, std::wstring& names);
    void DeleteComponentNotes(const std::string& placementPath);
    // A deleted instance's notes go with it: those linked to the model path ("PATH|0|2|4") or
    // to an instance below it.
    void DeleteComponentNotesBelow(const std::wstring& modelPath);

    // ---- clip planes, clip lines and user-note groups ----
    void AddClipPlaneItem(std::uintptr_t id) override;
    void AddClipLineItem(std::uintptr_t id) override;
    void RemoveClipItem(unsigned int id);
    void CheckClipPlaneItem(QTreeWidgetItem* item, bool check);
    void SetClipPlaneItemCheck(unsigned int id, bool check);
    void UpdateClipPlaneState(SoKAF_MainDoc* doc);
    // Old clip views (usage 4 with clipping planes) become clip-plane nodes, once.
    void ConvertOldClipViews();
    // id: the group object; the pane takes it over.
    void AddUserNoteGroupItem(std::uintptr_t id) override;
    void RefreshUserNoteGroupNames() override;
    void ClearUserNoteGroups();
    void RemoveUserNoteGroupOfFile(const std::wstring& path);
    void* UserNoteGroupList() override { return &m_groups; }
    const std::vector<UserNoteGroup*>& UserNoteGroups() const { return m_groups; }
    UserNoteGroup* FindGroup(int number) const;

    // ---- serial-number notes ----
    void AddSerialItem(SoKAF_NodeKit* kit, QTreeWidgetItem* group, bool expand);
    // Closes the gap a note leaves, or opens one after it.
    void RenumberSerialNotes(QTreeWidgetItem* item, bool close);
    void SetSerialNumberText(unsigned int id, int number);
    void SortSerialItems(QTreeWidgetItem* subGroup);
    // The end of a drag onto target; false when refused (the message said why).
    bool DropSerialItems(const std::vector<QTreeWidgetItem*>& dragged, QTreeWidgetItem* target);
    void MoveSerialItem(QTreeWidgetItem* dragged, QTreeWidgetItem* targetParent, QTreeWidgetItem* target);

    CDragTreeCtrl* GetTree() const { return m_pTree; }
    QTreeWidgetItem* GetGroup(Group group) const { return m_groupItems[group]; }
    QTreeWidgetItem* GetCurrentNoteGroup() const { return m_pCurrentGroup; }
    const std::vector<QTreeWidgetItem*>& SavedClipChecks() const { return m_savedClipChecks; }
    static unsigned int ItemData(const QTreeWidgetItem* item);
    // The PMI of a PMI node kit, or null.
    static Mox_PMI* PmiOf(SoKAF_NodeKit* kit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SerialMaps {
        std::map<QTreeWidgetItem*, std::wstring> itemSuffix;
        std::map<std::wstring, QTreeWidgetItem*> suffixGroup;
    };

    CKoltaDoc* Document() const;
    CKoltaView* ActiveView() const;
    bool EventMode() const;
    SoKAF_NodeKit* TopRootNodeKit() const;
    SoKAF_NodeKit* ActiveRootNodeKit() const;
    SoKAF_NodeKit* TopChild(unsigned int id) const;
    QTreeWidgetItem* NewItem(QTreeWidgetItem* parent, const QString& label, unsigned int data,
                             bool first = false);
    void DeleteItem(QTreeWidgetItem* item);
    void DeleteChildren(QTreeWidgetItem* item);
    void ClearNoteGroups();
    void HideAllClips(bool notify);
    void AfterFill();
    void FileUserNote(SoKAF_NodeKit* kit, bool expand);
    UserNoteGroup* NewGroup(const std::string& name);
    int NextGroupNumber() const;
    QTreeWidgetItem* GroupItemOf(int number) const;
    QTreeWidgetItem* GroupOfType(int pmiType) const;
    SerialMaps* MapsOf(const QTreeWidgetItem* serialGroup);
    bool IsSerialNote(const QTreeWidgetItem* item) const;
    void SetCheck(QTreeWidgetItem* item, bool check);
    void SyncClipPlaneChecks();
    void ShowItemObject(QTreeWidgetItem* item, bool show);
    void SelectItemObject(QTreeWidgetItem* item, bool clearFirst);
    void DeselectAll();
    void ShowContextMenu(QTreeWidgetItem* item);
    void OnDelete();
    void OnEdit();
    void OnProperties();
    void OnRename();
    void DeleteClip(unsigned int id, bool fromDelete);
    void RemoveClipLinks(unsigned int id, bool clipPlane);
    void HookRecording(SoKAF_ModelDisplay* display, bool hook);
    void RemoveSerialItem(SerialMaps& maps, QTreeWidgetItem* item);
    SoNode* MagneticLineOf(unsigned int id) const;
    void FollowSelection(SoPath* path, bool selected);
    QTreeWidgetItem* ItemOfPath(SoPath* path) const;
    static void SelectionCB(void* data, SoPath* path);
    static void DeselectionCB(void* data, SoPath* path);
    static void SensorCB(void* data, SoSensor* sensor);
    static void RecordBeginCB(void* data, SoKAF_ModelDisplay* display);
    static void RecordFinishCB(void* data, SoKAF_ModelDisplay* display);

    CDragTreeCtrl* m_pTree = nullptr;
    IViewFrame* m_pFrame = nullptr;
    CViewDialog* m_pViewsPane = nullptr;
    HWND m_hKeyEditor = nullptr;
    SoKAF_MainDoc* m_pDoc = nullptr;
    SoNodeSensor* m_pSensor = nullptr;
    int m_nSelectionGuard = 0;
    bool m_bSetting = false;
    SerialMaps m_serials;      // PMI type 31
    SerialMaps m_weldSerials;  // PMI type 32: no group holds them
    std::vector<QTreeWidgetItem*> m_savedClipChecks;
    std::vector<UserNoteGroup*> m_groups;  // owned
    QTreeWidgetItem* m_groupItems[kGroupCount] = {};
    QTreeWidgetItem* m_pCurrentGroup = nullptr;
};
