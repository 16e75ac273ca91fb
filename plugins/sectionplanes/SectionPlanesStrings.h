#pragma once

#include <string>

#include "PlatformTypes.h"
#include "SectionPlanesExport.h"

// The plug-in's own texts (16001 to 16010), added to the string table once.
constexpr UINT IDS_CLIP_PLANE_NAME = 16001;
constexpr UINT IDS_CLIP_LINE_NAME = 16002;
constexpr UINT IDS_CUSTOM_VIEW_NAME = 16003;
constexpr UINT IDS_COLLINEAR_POINTS = 16008;
constexpr UINT IDS_NO_FACE_ATTRIBUTE = 16009;
constexpr UINT IDS_NO_NODE_TREE = 16010;

SECTIONPLANES_API void AddSectionPlanesStrings();
// The text of the current language.
SECTIONPLANES_API std::wstring SectionPlanesText(UINT id);
