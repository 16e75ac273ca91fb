// The conversion settings of the open dialog and the arithmetic of its quality slider.

#include "ConvertOptions.h"

#include <algorithm>
#include <cstdint>

#include "KoltaUserParams.h"

using namespace QUORIXSOFT::KA::TASK;

namespace {

int FlagParam(ConvertConfig& task, const char* name, std::int32_t fallback) {
    return kolta::config::GetOrSeedUserParam(task, name, fallback);
}

ToleranceParam* EntityTolerances(ConvertConfig& task) {
    if (task.lodtolsetting_size() == 0) {
        // Default first level: the converter's own 0.5 mm and 30 degrees.
        ToleranceConfig* general = task.add_lodtolsetting()->mutable_generaltolcfg();
        general->mutable_tol_entity()->set_dlinertol(0.5);
        general->mutable_tol_entity()->set_dangletol(30);
    }
    return task.mutable_lodtolsetting(0)->mutable_generaltolcfg()->mutable_tol_entity();
}

}  // namespace

ConvertOptions ReadConvertOptions(ConvertConfig& task) {
    ConvertOptions o;
    o.pmi = task.bconvert_pmi();
    o.modelDisplay = task.bconvert_modeldisplay();
    o.hidden = !task.bconvert_onlyvisiblenode();
    o.pointSet = FlagParam(task, "General_Node_OutputPointSet", 0) != 0;
    o.preview = FlagParam(task, "General_Node_SavePreview", 0) != 0;
    o.properties = FlagParam(task, "General_ConvertProperty", 0) != 0;
    o.lineSet = FlagParam(task, "General_Body_ConvertLineSet", 0) != 0;
    o.relative = FlagParam(task, "General_General_IsRelativeTol", 1) == 1;
    const ToleranceParam& entity = *EntityTolerances(task);
    const ToleranceConfig& general = task.lodtolsetting(0).generaltolcfg();
    if (o.relative) {
        o.slider = std::clamp(100 - static_cast<int>(entity.dlinertol()), 0, 100);
    } else {
        const ToleranceParam* all[] = {&general.tol_entity(), &general.tol_quilt(), &general.tol_cable()};
        o.useChord = std::any_of(std::begin(all), std::end(all), [](auto* t) { return t->has_dlinertol(); });
        o.useAngle = std::any_of(std::begin(all), std::end(all), [](auto* t) { return t->has_dangletol(); });
        if (o.useChord) o.chord = entity.dlinertol();
        if (o.useAngle) o.angle = entity.dangletol();
    }
    return o;
}

void WriteConvertOptions(const ConvertOptions& o, ConvertConfig& task) {
    task.set_bconvert_onlyvisiblenode(!o.hidden);
    task.set_bconvert_pmi(o.pmi);
    task.set_bconvert_modeldisplay(o.modelDisplay);
    setUserParam(task, "General_ConvertProperty", std::int32_t(o.properties));
    setUserParam(task, "General_Body_ConvertLineSet", std::int32_t(o.lineSet));
    setUserParam(task, "General_Node_SavePreview", std::int32_t(o.preview));
    setUserParam(task, "General_Node_OutputPointSet", std::int32_t(o.pointSet));
    setUserParam(task, "General_General_IsRelativeTol", std::int32_t(o.relative));
    EntityTolerances(task);
    ToleranceConfig* general = task.mutable_lodtolsetting(0)->mutable_generaltolcfg();
    for (ToleranceParam* t :
         {general->mutable_tol_entity(), general->mutable_tol_quilt(), general->mutable_tol_cable()}) {
        if (o.relative) {
            t->set_dlinertol(100 - o.slider);
            t->set_dangletol(100 - o.slider);
            continue;
        }
        // An unticked tolerance keeps the default value without its has-value mark.
        if (o.useChord)
            t->set_dlinertol(o.chord);
        else
            t->clear_dlinertol();
        if (o.useAngle)
            t->set_dangletol(o.angle);
        else
            t->clear_dangletol();
    }
}
