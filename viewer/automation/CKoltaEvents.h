#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CDispatchTable.h"

namespace kolta::automation {

// What a connected container receives: an event by id and name with its arguments in order.
// A failure it returns is the container's own; firing goes on with the next sink.
class IAutomationEventSink {
public:
    virtual ~IAutomationEventSink() = default;
    virtual HRESULT OnEvent(DISPID id, const std::string& name, const std::vector<CAutoValue>& args) = 0;
};

// The document's event source "IKoltaEvents": the declared events, the sinks in the order
// they connected, and one firing operation per event the viewer raises. Events are fired on
// the user-interface thread and return once every sink has returned.
class CKoltaEvents {
public:
    CKoltaEvents();

    // The declared events (id, name, help, parameters as fired).
    const CDispatchTable& Table() const { return m_events; }

    // A cookie for Unadvise; 0 for a null sink.
    unsigned Advise(std::shared_ptr<IAutomationEventSink> sink);
    bool Unadvise(unsigned cookie);
    std::size_t SinkCount() const { return m_sinks.size(); }

    // Calls every sink in order; a failing or throwing sink is passed over. Returns the number
    // of sinks that took the event.
    int Fire(DISPID id, const std::vector<CAutoValue>& args);

    // 1 for OnLButtonClick, 3 for OnLButtonDoubleClick (the id less 100).
    void FireOnClickEvent(int which);
    void FireOnModelSelected(const std::wstring& placementPath, const std::wstring& name);
    void FireItemCheckEvent(const std::wstring& text);
    void FireOnModelViewExtChanged(const std::wstring& viewName);
    void FireOnTagDelEvent(const std::wstring& ids, const std::wstring& names);
    void FireOnTagEditEvent(const std::wstring& id, const std::wstring& label);
    void FireOnDelMegneticLine(const std::wstring& ids);
    void FireOnMegneticLinePropertySet(const std::wstring& id);
    void FireOnSetMegneticLineVisible(const std::wstring& id, bool visible);
    void FireOnCustomScreenShot();

    // The item-check event is raised under this id, which the type library does not declare.
    static constexpr DISPID kItemCheckEvent = 106;

private:
    struct Sink {
        unsigned cookie;
        std::shared_ptr<IAutomationEventSink> sink;
    };
    CDispatchTable m_events;
    std::vector<Sink> m_sinks;
    unsigned m_nextCookie = 1;
};

}  // namespace kolta::automation
