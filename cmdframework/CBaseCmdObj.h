#pragma once

// The base of every interactive command of the plug-ins. A command is a hidden message target under
// the command manager's window: the manager creates it from its plug-in's run-time class record,
// fills its named parameters, starts it, feeds it the scene document's mouse and selection events,
// and deletes it when it reports that it has ended (notification -4).
//
// Plug-ins derive from it, override its virtual operations and read its data members, so the
// members, the virtual operations and the notification records below are a contract between the
// framework and every plug-in.

#include <Inventor/SbVec3f.h>
#include <Inventor/lists/SoPickedPointList.h>

#include <cstdint>
#include <map>
#include <string>

#include "CMessageTarget.h"
#include "CmdFrameworkExport.h"
#include "Mox_Types.h"
#include "core/SoKAF_Value.h"

class Mox_CurveEntity;
class Mox_GeometryAttribute;
class SoEventCallback;
class SoFullPath;
class SoKAF_EntityDetail;
class SoKAF_MainDoc;
class SoKAF_State;
class SoNode;
class SoOneShotSensor;
class SoPath;
class SoPickedPoint;
class SoSensor;
class View3DInventorViewer;

// The tip record of SendTips: the notification header (code -24, idFrom the command id) and the
// message id, a key of the modules' message tables.
struct CmdTipNotify {
    NMHDR hdr;
    UINT messageId = 0;
};

class CMDFRAMEWORK_API CBaseCmdObj : public CMessageTarget {
    KOLTA_DECLARE_DYNCREATE(CBaseCmdObj)
public:
    // 0 single pick: a new pick may discard the earlier ones; any other value keeps every pick.
    enum Policy : std::int32_t { SINGLE_PICK = 0, MULTI_PICK = 1 };
    // Opaque to the base class: stored and handed to UpdateDataCmd unchanged.
    enum UpdateDataType : std::int32_t { UPDATE_NONE = 0 };

    ~CBaseCmdObj() override;

    // Window and life cycle, in the order the command manager calls them.
    // The hidden command window under parent with id as its control id; 0 without viewer.
    // className is not used.
    virtual int Create(const wchar_t* className, HWND parent, UINT id, View3DInventorViewer* viewer);
    // Takes the scene document from the parameter "ModelRoot".
    virtual void Init();
    // Hangs the event node and the selection callbacks on the document; 0.
    virtual int Run();
    // Undoes Run and Init.
    virtual void Finish();

    // Events.
    virtual void Mouse_LButtonDown(SoEventCallback* cb);
    virtual void Mouse_LButtonUp(SoEventCallback* cb);
    virtual void Mouse_RButtonDown(SoEventCallback* cb);
    virtual void Mouse_RButtonUp(SoEventCallback* cb);
    virtual void Location2EventCB(SoEventCallback* cb);
    // 0 accepts a new pick.
    virtual long SelectioningCB(const SoPickedPoint* pick);
    // Called before a single-pick command takes a new pick (with the first pick) and on a click into
    // empty space (with null); 0 discards the earlier picks, the default 1 keeps them.
    virtual long DeselectioningCB(const SoPickedPoint* pick);
    virtual void SelectionPathCB(const SoPath* path);
    virtual void DeselectionPathCB(const SoPath* path);
    virtual void UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value& value);

    View3DInventorViewer* GetIVOViewer() const { return m_pIVOViewer; }
    SoKAF_MainDoc* GetMainDocKit() const { return m_pMainDocKit; }
    // The document's scene state, null without a document.
    SoKAF_State* GetKAFState() const;
    int GetState() const { return m_nState; }
    UINT GetID() const { return m_nID; }
    int GetPriority() const { return m_nPriority; }
    void SetPriority(int priority) { m_nPriority = priority; }
    Policy GetPolicy() const { return m_Policy; }
    void SetPolicy(Policy policy) { m_Policy = policy; }
    bool IsFiltSamePath() const { return m_bFiltSamePath; }
    void SetFiltSamePathFlg(bool on) { m_bFiltSamePath = on; }

    // -1 for a null name; else inserts or overwrites the entry and answers 0.
    int SetParamValue(const wchar_t* name, const SoKAF_Value& value);
    // -1 for a null or unknown name (out untouched); else copies the value and answers 0.
    int GetParamValue(const wchar_t* name, SoKAF_Value& out) const;

    // Notifications to the parent (the command manager), WM_NOTIFY with wParam the command id.
    // The record is filled in place; a post carries a copy of it, so a later post or a change of the
    // record never alters a notification already queued.
    void PostNotify(UINT code, UINT idFrom);
    // The same for a notification that carries an address (a new note group) in idFrom.
    void PostNotifyItem(UINT code, const void* item);
    // Synchronous; nothing while the command window does not exist.
    void SendNotify(UINT code, UINT idFrom);
    void SendTips(UINT messageId);

    // Deferred update: performed at once with the document's change notification off, followed by a
    // redraw; false only while the update sensor is scheduled.
    bool PostUpdateData(const UpdateDataType& type, const SoKAF_Value& value);
    void SendUpdateData(const UpdateDataType& type, const SoKAF_Value& value);
    bool IsScheduled() const;

    int GetNumPickedPoint() const { return m_PickedPoints.getLength(); }
    const SoPickedPoint* GetPickedPoint(int i) const;
    void ClearPickedPoint();
    // Deletes the pick at i and every later one.
    void RemovePickedPoint(int i);
    // 1 when the document holds an edge, else 0 (also without a document).
    int HasModEdge() const;

    // Picks and layouts.
    // The deepest node on the path that the document's selection filter accepts (bits 0x1 component
    // kits, 0x4 point markers, 0x8 edge sets and curves, 0x10 face sets), or null.
    SoNode* GetFilterNode(const SoFullPath* path) const;
    // Cuts the pick's own path below the node the pick filter accepts; false when none.
    static bool CurePickPnt(const SoPickedPoint* pick, int filterType);
    // The analytic geometry behind a picked face or edge, not owned by the caller; null when none.
    Mox_GeometryAttribute* CheckPickGeometryAttribute(const SoPickedPoint* pick, bool useFilter) const;
    // A new world-space copy of the picked curve, owned by the caller; null when none.
    Mox_CurveEntity* CheckPickCurve(const SoPickedPoint* pick, bool useFilter) const;
    // Extension lines of a dimension between p1 and p2: out[0] p2, out[1] p2 moved by half the
    // distance across the direction and the matrix axis, out[2] p1, out[3] p1 moved alike;
    // textPos between out[1] and out[3].
    static void PrepareLogic(double p1[3], double p2[3], const MOX_MTX32& matrix, double out[4][3],
                             SbVec3f& textPos);
    // A measurement mark: the same layout to the other side, and mid the moved midpoint.
    static void MarkLogic(double p1[3], double p2[3], const MOX_MTX32& matrix, double mid[3],
                          double out[4][3]);

protected:
    CBaseCmdObj();

    // Filtered copy of path cut below the deepest node of an enabled class (0x4 point markers,
    // 0x8 edge sets and curves, 0x10 face sets); null when none matches. No reference is held.
    static SoPath* pickFilter(int filterType, const SoPath* path);

    std::map<std::wstring, SoKAF_Value> m_ParamMap;
    CmdTipNotify* m_pTipNotify;
    SoOneShotSensor* m_pUpdateSensor;
    UpdateDataType m_UpdateType = UPDATE_NONE;
    SoKAF_Value m_UpdateValue;
    SoPath* m_pPressPath = nullptr;
    SoPickedPointList m_PickedPoints;
    int m_nState = 0;
    int m_nPriority = -1;
    UINT m_nID = 0;
    bool m_bOldUseLOD = false;
    Policy m_Policy = SINGLE_PICK;
    bool m_bFiltSamePath = false;
    NMHDR* m_pNotify;
    SoEventCallback* m_pEventCB = nullptr;
    SoKAF_MainDoc* m_pMainDocKit = nullptr;
    View3DInventorViewer* m_pIVOViewer = nullptr;

private:
    static void mouseEventCB(void* data, SoEventCallback* cb);
    static void location2EventCB(void* data, SoEventCallback* cb);
    static void selectionPathCB(void* data, SoPath* path);
    static void deselectionPathCB(void* data, SoPath* path);
    static void sensorUpdateCB(void* data, SoSensor* sensor);

    const SoKAF_EntityDetail* pickedEntityDetail(const SoPickedPoint* pick, bool useFilter) const;
    void leftButtonReleased(SoEventCallback* cb, const SoPickedPoint* picked);
    void releasePressPath();
    // Takes the event node and the selection callbacks off the document and lets go of it.
    void detachFromDocument();
    void fillNotify(UINT code, std::uintptr_t idFrom);
};
