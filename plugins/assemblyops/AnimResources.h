#pragma once

// Sounds and pictures of an animation live in the model's resource folder beside the model file
// ("pump.kaf" -> "pump_aeres"); the animation names them by the folder's name and the file name.

#include <filesystem>
#include <string>

class SoKAF_MainDoc;

struct AnimResource {
    std::filesystem::path source;       // the file the user chose
    std::filesystem::path folder;       // the model's resource folder
    std::string name;                   // the file's name in the folder (see HBhvUtility::ResourceNameFor)
    std::filesystem::path destination;  // folder / name

    // The folder's last component, "\" and the name, as the animation's targets hold it.
    std::string FolderAndName() const { return folder.filename().string() + "\\" + name; }
};

// The plan for a chosen file of the document's model; false when the model has no file path or no
// name is free in the folder.
bool PlanAnimResource(SoKAF_MainDoc* doc, const std::wstring& chosen, AnimResource& out);
// Creates the folder and copies the file unless the folder already holds it; false when that fails.
bool PlaceAnimResource(const AnimResource& resource);
