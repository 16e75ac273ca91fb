#pragma once

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/nodes/SoFont.h>

#include <algorithm>

// The largest font size a traversal below a node meets, node kits' parts included (0 without a
// font): what the text size ceilings of the scene are checked by.
inline float LargestFontSize(SoNode* root) {
    float largest = 0;
    SoCallbackAction action;
    action.addPreCallback(
        SoFont::getClassTypeId(),
        [](void* data, SoCallbackAction*, const SoNode* node) {
            auto* size = static_cast<float*>(data);
            *size = std::max(*size, static_cast<const SoFont*>(node)->size.getValue());
            return SoCallbackAction::CONTINUE;
        },
        &largest);
    action.apply(root);
    return largest;
}
