#pragma once

#include <cstdint>

// Enumerations of the document classes. Each is 32 bits in memory and in records and is
// stored as its numeric value, so values outside the named ones survive a round trip.

// What a node carries.
enum MoxNodeTypeEnum : std::int32_t {
    MoxNodeTypeNone = 0,
    MoxNodeTypeGroup = 1,
    MoxNodeTypeBody = 2,
    MoxNodeTypeMesh = 3,
    MoxNodeTypePMI = 4,
    MoxNodeTypeView = 5,
    MoxNodeTypeCamera = 6,
    MoxNodeTypeMetaData = 7,
    MoxNodeTypeLayerInfosSet = 9,
};

enum MoxNodeSubTypeEnum : std::int32_t {
    MoxNodeSubTypeNone = 0,
    MoxNodeSubTypeClipLine = 3,  // a body node that holds clip lines
};

// Entity kinds named in node connectors and entity paths.
enum MoxEntityTypeEnum : std::int32_t {
    MoxEntityTypeNone = 0,
    MoxEntityTypeView = 10,
    MoxEntityTypeCurve = 120,
    MoxEntityTypePMI = 900,
    MoxEntityTypeMeshCom = 1013,
    MoxEntityTypeBody = 4001,
    MoxEntityTypeMeshFace = 4030,
    MoxEntityTypeLineSetCurve = 20001,
    MoxEntityTypeMeshEdge = 20100,
    MoxEntityTypeLayer = 20101,
    MoxEntityTypeMagneticLine = 20102,
};

enum MoxDisplayStateEnum : std::int32_t {
    MoxDisplayShow = 0,
    MoxDisplayHide = 1,
};

// How the value text of a metadata entry is meant.
enum MoxMetaDataValueTypeEnum : std::int32_t {
    MoxMetaDataNotSet = 0,
    MoxMetaDataBool = 1,
    MoxMetaDataInteger = 2,
    MoxMetaDataReal = 3,
    MoxMetaDataText = 4,
};
