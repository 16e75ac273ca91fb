#pragma once

#include <string>

#include "HostBridgeExport.h"

class Mox_ProtoType;
class SoKAF_MainDoc;

// Translates between placement paths (scene form) and property paths: built like the name paths
// of CModelNameTranslatePlc from the values of one metadata entry of the prototypes (for example
// a part number) in place of the names. A child whose prototype has no value of the property
// cannot be named this way. Values compare without regard to case, in both directions.
class HOSTBRIDGE_API CModelPropertyTranslatePlc {
public:
    CModelPropertyTranslatePlc() {}
    ~CModelPropertyTranslatePlc() {}
    CModelPropertyTranslatePlc& operator=(const CModelPropertyTranslatePlc&) { return *this; }

    // The value of the prototype's first metadata entry with exactly that title; empty without.
    std::wstring GetMetaDataValue(Mox_ProtoType* proto, const std::wstring& title);

    // "PATH|0" for a path of fewer than two segments and for a document without a default top
    // prototype; the empty text when a segment names no child.
    std::wstring GetInstanceIDByPropertiesName(const std::wstring& propertyPath, const std::wstring& title,
                                               SoKAF_MainDoc* doc);
    // One segment among the prototype's children (children without a value are passed over): on
    // a match "|" and the child's placement ID are appended, found set and the child's prototype
    // answered; otherwise plcPath is unchanged, found false and the answer null.
    Mox_ProtoType* GetPlcIDByName(const std::wstring& segment, const std::wstring& title,
                                  Mox_ProtoType* proto, std::wstring& plcPath, bool& found);

    // The empty text when the top prototype has no value of the property, and for a path with an
    // ID that names no child or a child without a value.
    std::wstring GetPropertyNameByID(const std::wstring& plcPath, const std::wstring& title,
                                     SoKAF_MainDoc* doc);
    // One hexadecimal ID among the prototype's children: on a match "|", the value and its count
    // in parentheses are appended and the child's prototype answered; otherwise propertyPath is
    // unchanged, found false and the answer null.
    Mox_ProtoType* GetPropertyByPlcID(const std::wstring& plcID, const std::wstring& title,
                                      Mox_ProtoType* proto, std::wstring& propertyPath,
                                      bool* found = nullptr);
};
