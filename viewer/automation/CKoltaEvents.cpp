#include "CKoltaEvents.h"

#include <exception>

namespace kolta::automation {

namespace {

struct EventRow {
    DISPID id;
    const char* name;
    const char* help;
    const char* params;  // as fired; empty for the events the viewer never raises
};

const EventRow kEvents[] = {
    {101, "OnLButtonClick", "method LButtonClick", ""},
    {102, "OnRButtonClick", "method RButtonClick", ""},
    {103, "OnLButtonDoubleClick", "method LButtonDbClick", ""},
    {104, "OnRButtonDoubleClick", "method RButtonDbClick", ""},
    {105, "OnModelSelected", "method OnMouseSelected", "s placementPath, s name"},
    {107, "OnModelViewExtChanged", "method OnModelViewExtChanged", "s viewName"},
    {108, "OnTagDelEvent", "method OnTagDelEvent", "s ids, s names"},
    {109, "OnTagEditEvent", "method OnTagEditEvent", "s id, s label"},
    {110, "OnCreateComponentNote", "method OnCreateComponentNote", ""},
    {111, "OnCreateJointsNote", "method OnCreateJointsNote", ""},
    {112, "OnJointsDelEvent", "method OnJointsDelEvent", ""},
    {113, "OnJointsFileOpenEvent", "method OnJointsFileOpenEvent", ""},
    {114, "OnJointsNodeAddEnd", "method OnJointsNodeAddEnd", ""},
    {115, "OnJointsNodeEditEnd", "method OnJointsNodeEditEnd", ""},
    {116, "OnJointsNodeDeleteEnd", "method OnJointsNodeDeleteEnd", ""},
    {119, "OnCreateComponentSNNote", "method OnCreateComponentSNNote", ""},
    {120, "OnCreateJointsSNNote", "method OnCreateJointsSNNote", ""},
    {121, "OnCreateMegneticLine", "method OnCreateMegneticLine", ""},
    {122, "OnDelMegneticLine", "method OnDelMegneticLine", "s ids"},
    {123, "OnMegneticLinePropertySet", "method OnMegneticLinePropertySet", "s id"},
    {124, "OnAddNoteSuffix", "method OnAddNoteSuffix", ""},
    {125, "OnEditNoteSuffix", "method OnEditNoteSuffix", ""},
    {126, "OnSetMegneticLineVisible", "method OnSetMegneticLineVisible", "s id, b visible"},
    {127, "OnSetMegneticLineEffective", "method OnSetMegneticLineEffective", ""},
    {139, "OnCreateTorqueNote", "method OnCreateTorqueNote", ""},
    {140, "OnSetJointsKeyLabel", "method OnSetJointsKeyLabel", ""},
    {151, "OnCreateGapNote", "method OnCreateGapNote", ""},
    {154, "OnCustomScreenShot", "method OnCustomScreenShot", ""},
    {155, "OnSetDimensionPoint", "method OnSetDimensionPoint", ""},
};

CAutoValue Text(const std::wstring& text) {
    return CAutoValue::Bstr(text);
}

}  // namespace

CKoltaEvents::CKoltaEvents() {
    for (const EventRow& row : kEvents) {
        AutoMemberInfo info;
        info.id = row.id;
        info.name = row.name;
        info.help = row.help;
        info.params = ParseParams(row.params);
        m_events.Add(std::move(info));
    }
    AutoMemberInfo itemCheck;
    itemCheck.id = kItemCheckEvent;
    itemCheck.name = "OnItemCheck";
    itemCheck.declared = false;
    itemCheck.params = ParseParams("s text, b value");
    m_events.Add(std::move(itemCheck));
}

unsigned CKoltaEvents::Advise(std::shared_ptr<IAutomationEventSink> sink) {
    if (!sink) return 0;
    m_sinks.push_back(Sink{m_nextCookie, std::move(sink)});
    return m_nextCookie++;
}

bool CKoltaEvents::Unadvise(unsigned cookie) {
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it)
        if (it->cookie == cookie) {
            m_sinks.erase(it);
            return true;
        }
    return false;
}

int CKoltaEvents::Fire(DISPID id, const std::vector<CAutoValue>& args) {
    const CDispatchTable::Entry* event = m_events.Find(id);
    const std::string name = event ? event->info.name : std::string();
    // A copy: a sink may connect or disconnect while it is called.
    const std::vector<Sink> sinks = m_sinks;
    int served = 0;
    for (const Sink& sink : sinks) {
        try {
            if (sink.sink->OnEvent(id, name, args) == S_OK) ++served;
        } catch (const std::exception&) {
            // The container's failure is its own.
        }
    }
    return served;
}

void CKoltaEvents::FireOnClickEvent(int which) {
    Fire(100 + which, {});
}

void CKoltaEvents::FireOnModelSelected(const std::wstring& placementPath, const std::wstring& name) {
    Fire(105, {Text(placementPath), Text(name)});
}

void CKoltaEvents::FireItemCheckEvent(const std::wstring& text) {
    Fire(kItemCheckEvent, {Text(text), CAutoValue::Bool(true)});
}

void CKoltaEvents::FireOnModelViewExtChanged(const std::wstring& viewName) {
    Fire(107, {Text(viewName)});
}

void CKoltaEvents::FireOnTagDelEvent(const std::wstring& ids, const std::wstring& names) {
    Fire(108, {Text(ids), Text(names)});
}

void CKoltaEvents::FireOnTagEditEvent(const std::wstring& id, const std::wstring& label) {
    Fire(109, {Text(id), Text(label)});
}

void CKoltaEvents::FireOnDelMegneticLine(const std::wstring& ids) {
    Fire(122, {Text(ids)});
}

void CKoltaEvents::FireOnMegneticLinePropertySet(const std::wstring& id) {
    Fire(123, {Text(id)});
}

void CKoltaEvents::FireOnSetMegneticLineVisible(const std::wstring& id, bool visible) {
    Fire(126, {Text(id), CAutoValue::Bool(visible)});
}

void CKoltaEvents::FireOnCustomScreenShot() {
    Fire(154, {});
}

}  // namespace kolta::automation
