#pragma once

// Commands and the update handlers of their buttons, by command id, as the frame and the
// document register them.

#include <functional>
#include <map>

#include "CCmdUI.h"

namespace kolta::viewer {

using CommandTable = std::map<UINT, std::function<void()>>;
using UpdateTable = std::map<UINT, std::function<void(CCmdUI&)>>;

// Runs id's command; false when the table has none.
inline bool RunTableCommand(const CommandTable& commands, UINT id) {
    const auto command = commands.find(id);
    if (command == commands.end()) return false;
    command->second();
    return true;
}

// Fills ui through id's update handler, or enables a command that has none; false when
// neither table knows the id.
inline bool UpdateTableCommand(const CommandTable& commands, const UpdateTable& updates, UINT id,
                               CCmdUI& ui) {
    const auto update = updates.find(id);
    if (update != updates.end()) {
        update->second(ui);
        return true;
    }
    if (!commands.count(id)) return false;
    ui.Enable(true);
    return true;
}

}  // namespace kolta::viewer
