#pragma once

// One placement constraint of the quick-assembly command and its solver: a reference entity on
// the assembly instance (the source) is brought onto a second one (the target) as coordinate
// system onto coordinate system, axis onto axis or face onto face, in mate, orient or locate
// mode, then turned half about the target's X axis when reversed and moved by user offsets given
// in the target frame.
//
// Matrices act on row vectors as in Open Inventor: row 3 holds the translation, a frame's rows 0
// to 2 are its X, Y and Z axes and row 3 its origin.

#include <Inventor/SbLinear.h>

#include <string>

#include "AssemblyOpsExport.h"

// A picked reference entity as the assembly dialog remembers it.
struct RefEnt {
    std::wstring path;  // placement path of the instance that owns it
    int type = 0;       // 0 the instance itself, 4030 a mesh face, else the pick detail's type
    int id = 0;         // geometry-attribute id for 4030, 0 for an instance
};

class ASSEMBLYOPS_API CRestriction {
public:
    enum Kind { KindFrame = 0, KindAxis = 1, KindFace = 2 };
    enum Mode { ModeLocate = 0, ModeOrient = 1, ModeMate = 2 };

    CRestriction() = default;

    // The frame of one reference entity in world terms, with the interactive user matrices, on
    // the active scene document: the instance's world matrix for the coordinate-system kind, else
    // a frame on the face's plane or axis whose Z axis is its normal or axis direction. 1 when
    // found; 0, with identity in frame, for an empty path or geometry that cannot be found.
    int GetEntityFrame(const std::wstring& path, int type, int id, SbMatrix& frame) const;
    // Origin at point, Z axis along direction (the shortest turn from world Z), unit scale.
    static void MakeFrame(const SbVec3f& point, const SbVec3f& direction, SbMatrix& frame);
    // The motion that carries S onto T: the origin difference and the world rotation that turns
    // the axes of S onto those of T.
    static void FrameToFrame(SbVec3f& translation, SbRotation& rotation, const SbMatrix& S,
                             const SbMatrix& T);
    // Applies the whole constraint to the world matrix M of the assembly instance, given the
    // frames of the source (S) and the target (T). An empty instance, source or target path
    // leaves M as it is.
    void Solve(SbMatrix& M, const SbMatrix& S, const SbMatrix& T) const;
    // The half turn of "reverse" about pivot: about the X axis of T, or of S in locate mode.
    void ApplyReverse(const SbVec3f& pivot, SbMatrix& M, const SbMatrix& S, const SbMatrix& T) const;
    // The angle offsets (degrees about the target's axes, Z acting first) and the position
    // offset (along the target's axes) in world terms.
    void OffsetTransform(const SbMatrix& T, SbRotation& rotation, SbVec3f& translation) const;
    static void ApplyTranslation(SbMatrix& M, const SbVec3f& translation);
    // Turns M by rotation (a world axis) about a world point.
    static void RotateAbout(SbMatrix& M, const SbVec3f& pivot, const SbRotation& rotation);
    // L = W * P^-1: the placement under a parent of world matrix P that gives world matrix W.
    static void WorldToLocal(SbMatrix& local, SbMatrix& localInverse, const SbMatrix& parent,
                             const SbMatrix& world);

    int m_tag = 0;
    int m_kind = KindFrame;
    std::wstring m_insPath;
    std::wstring m_srcPath;
    int m_srcType = 0;
    int m_srcId = 0;
    std::wstring m_tgtPath;
    int m_tgtType = 0;
    int m_tgtId = 0;
    int m_mode = ModeMate;
    SbVec3f m_posOffset{0, 0, 0};
    SbVec3f m_angleOffset{0, 0, 0};  // degrees
    int m_reverse = 0;

private:
    // Applies a turn and a shift as the mode asks: locate shifts only, orient turns only, mate
    // turns and then shifts.
    void ApplyByMode(SbMatrix& M, const SbVec3f& pivot, const SbRotation& rotation,
                     const SbVec3f& shift) const;
};

namespace assemblyops {
// Narrow text of the placement-path services and wide text of the plug-in's records.
std::wstring AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::wstring& text);
}  // namespace assemblyops
