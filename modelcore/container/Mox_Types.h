#pragma once

#include <cstdint>

#include "ModelCoreExport.h"

// Result of nearly every ModelCore operation: 0 success, negative failure,
// positive an informative outcome after which the caller goes on.
using MOX_STATUS = std::int32_t;

enum : MOX_STATUS {
    MOX_SUCCESS = 0,
    MOX_FAILURE = -1,
    MOX_ERR_NO_OBJECT = -1003,
    MOX_ERR_NO_MEMORY = -1006,  // any object or array that cannot be allocated
    MOX_ERR_NO_RECORD_ARRAY = -1007,
    MOX_ERR_RECORD_ALLOC = -1008,  // a record buffer that cannot be allocated
    MOX_ERR_RECORD_READ = -1009,
    MOX_ERR_SEGMENT_HEAD = -1010,
    MOX_ERR_SEGMENT_FINISH = -1011,
    MOX_ERR_SEGMENT_WRITE = -1012,
    MOX_ERR_NO_PROTOTYPE = -1014,
    MOX_ERR_NO_TOP_NODE = -1015,
    MOX_ERR_SELF_CONTAIN = -1020,
    MOX_ERR_ASM_UNDER_PART = -1021,
    MOX_ERR_NO_ANCHOR = -1022,
    MOX_ERR_PASSWORD = -1023,
    MOX_ERR_NOTHING_TO_SAVE = -1025,
    MOX_ERR_ASSEMBLY_TOO_DEEP = -1026,  // placements nested deeper than the document allows
    MOX_ERR_NOT_KAF = -2011,
    MOX_ERR_NEWER_VERSION = -2012,
    MOX_ERR_OUTPUT_OPEN = -2013,
    MOX_ALREADY_PRESENT = 1001,
    MOX_NEED_PASSWORD = 1002,
};

// Plain records of 32-bit floats, stored in records field after field.
struct MOX_PNT32 {
    float x, y, z;
};

struct MOX_DIR32 {
    float x, y, z;
};

// Components 0 to 1; -1 in every component means "not set".
struct MOX_RGBA32 {
    float r, g, b, a;
};

// Three floats carried as one unit.
struct MOX_MAT32 {
    float v[3];
};

// Row order for column vectors: translation in elements 3, 7 and 11.
struct MOX_MTX32 {
    float m[16];
};

struct MOX_BOX32 {
    MOX_PNT32 p1;
    MOX_PNT32 p2;
};

static_assert(sizeof(MOX_PNT32) == 12 && sizeof(MOX_DIR32) == 12, "packed value types");
static_assert(sizeof(MOX_RGBA32) == 16 && sizeof(MOX_MAT32) == 12, "packed value types");
static_assert(sizeof(MOX_MTX32) == 64 && sizeof(MOX_BOX32) == 24, "packed value types");

enum MoxCompressTypeEnum : std::int32_t {
    MoxCompressNone = 0,
    MoxCompressLZ4 = 1,   // "LZ4" in the title
    MoxCompressLZMA = 2,  // "7Z" in the title
};

enum MoxPMIModeEnum : std::int32_t {
    MoxPMIModeNotSet = 0,
    MoxPMIModePara = 1,  // "PARA"
    MoxPMIModePoly = 2,  // "POLY"
};

// Picture type of the preview, stored and returned unchanged.
using MoxPreviewTypeEnum = std::int32_t;

enum MoxDocumentSaveTypeEnum : std::int32_t {
    MoxDocSaveNone = 0,
    MoxDocSaveInPlace = 1,
    MoxDocSaveAs = 2,
};

enum MoxFileSaveTypeEnum : std::int32_t {
    MoxFileSaveOneFile = 1,
    MoxFileSavePerCADFile = 2,
    MoxFileSavePerBlock = 3,
};

enum MoxProtoTypeEnum : std::int32_t {
    MoxProtoAssembly = 1,
    MoxProtoPart = 2,
    MoxProtoPart3 = 3,
    MoxProtoSheet = 4,
};
