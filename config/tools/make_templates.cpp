// Writes the seed files "KoltaConfig.cfg" and "KAFConvertConfig.cfg" into a folder.
#include <cstdio>
#include <filesystem>

#include "CKoltaConfigOption.h"
#include "KoltaConfigPaths.h"
#include "KoltaUserParams.h"

namespace task = QUORIXSOFT::KA::TASK;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    QUORIXSOFT::KOLTA::CONFIG::KoltaConfig config;
    kolta::config::FillShippedConfig(config);
    if (!kolta::config::WriteMessageFile(folder / "KoltaConfig.cfg", config)) return 1;

    // A task that already carries every key its editors know, with their defaults.
    task::ConvertConfig convert;
    for (const char* key :
         {"General_ConvertBorderline", "General_Body_ConvertGeoAttribute", "General_Node_ConvertFeature",
          "General_PMI_ConvertAssembly", "Log_DebugInfoOutput"})
        task::setUserParam(convert, key, std::int32_t(1));
    for (const char* key :
         {"General_Body_ConvertLineSet", "General_ConvertProperty", "General_Node_ConvertLayer",
          "General_Node_OutputPointSet", "General_Node_OutputSnapshot", "General_Node_SavePreview",
          "Log_ModelCompare", "Other_Body_CableTol", "Tol_EliminatingBody", "File_CompressType"})
        task::setUserParam(convert, key, std::int32_t(0));
    // Two levels at absolute tolerances (the open dialog shows and keeps them as they are): the
    // finer one draws small round holes round on parts of a few centimetres to a metre, as
    // Open CASCADE's bearing, screw, link-rod and hammer samples (3,000 to 100,000 triangles);
    // the schema's 0.5 mm and 30 degrees drew the bearing's holes as squares.
    task::setUserParam(convert, "General_General_IsRelativeTol", std::int32_t(0));
    convert.set_imaxlodlevel(2);
    const struct { double linear, angle; } levels[] = {{0.02, 8}, {0.08, 12}};
    for (const auto& level : levels) {
        task::ToleranceConfig* general = convert.add_lodtolsetting()->mutable_generaltolcfg();
        for (task::ToleranceParam* tolerance :
             {general->mutable_tol_entity(), general->mutable_tol_quilt(), general->mutable_tol_cable()}) {
            tolerance->set_dlinertol(level.linear);
            tolerance->set_dangletol(level.angle);
        }
    }
    task::setUserParam(convert, "Other_PMI_MaxLeaderLength", 10.0);
    task::setUserParam(convert, "Other_Tess_MaxBoxBoundingLength", 5000000.0);
    return kolta::config::WriteMessageFile(folder / "KAFConvertConfig.cfg", convert) ? 0 : 1;
}
