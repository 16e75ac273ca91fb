#include "RecTargets.h"

#include <Inventor/SbColor.h>
#include <Inventor/SbColor4f.h>
#include <Inventor/SoPath.h>

#include <cstdio>

#include "CAnimationAPI.h"
#include "CGraphOperation.h"
#include "Mox_Platform.h"
#include "core/KafPathAccess.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_2dEntityKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_ImageKit.h"

using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::HPoint;

namespace {

// The converted path drops this many characters in a PMI target ("PLCID:").
constexpr std::size_t kEnginePrefix = 6;

std::string Narrow(const std::wstring& text) {
    return Mox_Platform::WStringToString(text);
}

KAF_FULL_PATH_ACCESS SoKAF_ComponentKit* OwningComponent(const SoPath* path) {
    for (int i = kafFullLength(path) - 1; i >= 0; --i) {
        SoNode* node = kafAsFull(path)->getNode(i);
        if (node->isOfType(SoKAF_ComponentKit::getClassTypeId()))
            return static_cast<SoKAF_ComponentKit*>(node);
    }
    return nullptr;
}

std::string EnginePath(const std::string& plcPath) {
    std::string converted;
    CAnimationAPI::ConvertPlcPathToAEPlcPath(plcPath, converted, 16);
    return converted;
}

void AddInstance(SoKAF_MainDoc* doc, const SoPath* path, SoKAF_ComponentKit* kit, const RecTargetRules& rules,
                 RecTargetList& out) {
    std::string plcPath;
    CGraphOperation::GetNodePlcPath(path, plcPath, true);
    if (rules.hide) CGraphOperation::SetVisibilityByPlcPath(doc, plcPath, "", 0);
    std::wstring name;
    kit->getKAFName(name);
    SbColor4f colour(-1, -1, -1, -1);
    kit->getInsColor(colour);
    out.targets.Append(EnginePath(plcPath));
    out.names.Append(Narrow(name));
    out.starts.Append(HPoint(colour[0], colour[1], colour[2]));
    out.plcPaths.Append(plcPath);
    out.pmiKeys.emplace_back();
}

void AddPmi(SoKAF_MainDoc* doc, const SoPath* path, SoKAF_FdtKit* fdt, const RecTargetRules& rules,
            RecTargetList& out) {
    SoKAF_NodeKit* node = fdt->getNodeKit();
    if (rules.hide && node) node->setVisible(false, true);
    SoKAF_ComponentKit* owner = OwningComponent(path);
    std::string plcPath;
    std::wstring ownerName;
    if (owner) {
        CGraphOperation::GetNodePlcPath(path, plcPath, true);
        owner->getKAFName(ownerName);
    }
    const unsigned id = node ? node->getID() : 0;
    std::string target = "PMI:";
    const std::string converted = EnginePath(plcPath);
    if (converted.size() > kEnginePrefix) target += converted.substr(kEnginePrefix);
    if (target.size() > 4) target += "\\";
    target += std::to_string(id);

    std::wstring name;
    fdt->getKAFName(name);
    if (name.empty()) name = ownerName + L"PMI:" + std::to_wstring(id);
    SbColor base(-1, -1, -1);
    if (!fdt->getBaseColor(base)) base.setValue(-1, -1, -1);
    char key[32];
    std::snprintf(key, sizeof key, "PMI:%x", id);

    out.targets.Append(target);
    out.names.Append(Narrow(name));
    out.starts.Append(HPoint(base[0], base[1], base[2]));
    out.plcPaths.Append(plcPath);
    out.pmiKeys.emplace_back(key);
}

}  // namespace

void CollectRecTargets(SoKAF_MainDoc* doc, const RecTargetRules& rules, RecTargetList& out) {
    if (!doc) return;
    const int count = doc->getNumSelected();
    for (int i = 0; i < count; ++i) {
        const SoPath* path = doc->getPath(i);
        SoNode* tail = kafFullTail(path);
        if (!tail) continue;
        ++out.selected;
        if (tail->isOfType(SoKAF_ComponentKit::getClassTypeId())) {
            auto* kit = static_cast<SoKAF_ComponentKit*>(tail);
            if (rules.anyComponent || kit->typeEnum.getValue() == SoKAF_ComponentKit::InstanceComponentType)
                AddInstance(doc, path, kit, rules, out);
        } else if (tail->isOfType(SoKAF_FdtKit::getClassTypeId())) {
            auto* fdt = static_cast<SoKAF_FdtKit*>(tail);
            SoNode* sub = rules.countImages ? fdt->getSub2DEntity() : nullptr;
            if (sub && sub->isOfType(SoKAF_ImageKit::getClassTypeId())) {
                ++out.images;
                continue;
            }
            AddPmi(doc, path, fdt, rules, out);
        }
    }
}
