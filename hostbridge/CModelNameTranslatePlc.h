#pragma once

#include <string>

#include "HostBridgeExport.h"

class Mox_ProtoType;
class SoKAF_MainDoc;

// Translates between placement paths (scene form, "PATH|0|1a|2b") and name paths: segments
// joined by "|", the first the top prototype's name with "(1)", each further one a child's name
// (its instance name, else its prototype's name) and, in parentheses, which of the children of
// that name it is, from 1. Names compare without regard to case, in both directions.
class HOSTBRIDGE_API CModelNameTranslatePlc {
public:
    CModelNameTranslatePlc() {}
    ~CModelNameTranslatePlc() {}
    CModelNameTranslatePlc& operator=(const CModelNameTranslatePlc&) { return *this; }

    // "PATH|0" for a path of fewer than two segments and for a document without a default top
    // prototype; the empty text when a segment names no child.
    std::wstring GetInstanceIDByName(const std::wstring& namePath, SoKAF_MainDoc* doc);
    // One segment searched among the prototype's children: on a match "|" and the child's
    // placement ID are appended to plcPath, the child's prototype answered and found set. Without
    // a match plcPath stays as it was, found is false and the answer null.
    Mox_ProtoType* GetPlcIDByName(const std::wstring& segment, Mox_ProtoType* proto, std::wstring& plcPath,
                                  bool* found = nullptr);

    // The empty text for a document without a default top prototype and for a path with an ID
    // that names no child.
    std::wstring GetNameByID(const std::wstring& plcPath, SoKAF_MainDoc* doc);
    // One hexadecimal ID searched among the prototype's children: on a match "|", the child's
    // name and its count in parentheses are appended to namePath and the child's prototype
    // answered. Without a match namePath stays as it was, found is false and the answer null.
    Mox_ProtoType* GetNameByPlcID(const std::wstring& plcID, Mox_ProtoType* proto, std::wstring& namePath,
                                  bool* found = nullptr);
};
