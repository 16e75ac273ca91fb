#pragma once

#include <cstdint>

// Enumerations of annotations and their parts. Every one is 32 bits wide in memory and in
// records; ModelCore stores and returns any value unchanged, the names only document the
// values that the builders and the scene use.

enum MoxPMITypeEnum : std::uint32_t {
    MoxPMITypeNotSet = 0,
    MoxPMILinearDim = 1,
    MoxPMIAngularDim = 2,
    MoxPMICurvilinearDim = 3,
    MoxPMIDiameterDim = 4,
    MoxPMILinearDiameterDim = 5,
    MoxPMIRadiusDim = 6,
    MoxPMILinearRadiusDim = 7,
    MoxPMICumulatedDim = 8,
    MoxPMIChamferDim = 9,
    MoxPMIDistanceDim = 10,
    MoxPMILengthDim = 11,
    MoxPMINote = 12,
    MoxPMIRoughness = 16,
    MoxPMIDimension = 17,
    MoxPMIUserNote = 27,
    MoxPMIArcLengthDim = 28,
    MoxPMIComponentLabel = 29,
    MoxPMIWeldSpot = 30,
    MoxPMIComponentBalloon = 31,
    MoxPMIWeldSpotBalloon = 32,
    MoxPMIImage = 33,
    MoxPMIMeasurePointPoint = 34,
    MoxPMIMeasurePointLine = 35,
    MoxPMIMeasurePointFace = 36,
    MoxPMIMeasureLineLine = 37,
    MoxPMIMeasureLineFace = 38,
    MoxPMIMeasureFaceFace = 39,
    MoxPMIMeasureCenterCenter = 40,
    MoxPMIMeasureAxisAxis = 41,
};

enum MoxPMISourceEnum : std::uint32_t {
    MoxPMIFromCAD = 1,
    MoxPMIFromViewer = 2,
};

enum MoxLeaderTypeEnum : std::uint32_t {
    MoxLeaderNotSet = 0,
    MoxLeaderLinear = 1,
    MoxLeaderAngular = 2,
};

using MoxTermTypeEnum = std::uint32_t;

enum MoxExtensTypeEnum : std::uint32_t {
    MoxExtensNotSet = 0,
    MoxExtensPolyline = 1,
    MoxExtensEllipse = 2,
};

using MoxSpecLineUsageEnum = std::uint32_t;
using MoxOutFrameUsageEnum = std::uint32_t;

enum MoxOutFrameDefEnum : std::uint32_t {
    MoxOutFrameOfText = 0,
    MoxOutFrameOfPMI = 1,
};

enum MoxTextTypeEnum : std::uint32_t {
    MoxTextPrefix = 0,
    MoxTextSymbol = 1,
    MoxTextValue = 2,
    MoxTextValueAddition = 3,
    MoxTextFakeValue = 4,
    MoxTextUnit = 5,
    MoxTextTolerance = 6,
    MoxTextSuffix = 7,
    MoxTextAdded = 8,
    MoxTextReference = 9,
    MoxTextUpper = 10,
    MoxTextLower = 11,
    MoxTextUndefined = 12,
    MoxTextRoughness1 = 13,
    MoxTextRoughness2 = 14,
    MoxTextRoughness3 = 15,
    MoxTextRoughness4 = 16,
    MoxTextRoughness5 = 17,
    MoxTextRoughness6 = 18,
    MoxTextRoughnessMode = 19,
    MoxTextRoughnessType = 20,
    MoxTextRoughnessContactArea = 21,
    MoxTextAddedLeft = 22,
    MoxTextAddedRight = 23,
    MoxTextAddedTop = 24,
    MoxTextAddedBottom = 25,
    MoxTextNoteUserName = 26,
    MoxTextNoteDepartment = 27,
    MoxTextNoteRole = 28,
    MoxTextNoteCreationTime = 29,
};

using MoxTextAttributeTypeEnum = std::uint32_t;
using MoxFontTypeEnum = std::uint32_t;
using MoxFontStyleTypeEnum = std::uint32_t;
using MoxFrameTypeEnum = std::uint32_t;

// Anchor points of an envelope; 6 is the position of the envelope, 9 is never stored.
enum MoxAnchorTypeEnum : std::uint32_t {
    MoxAnchorPosition = 6,
    MoxAnchorNotStored = 9,
};
