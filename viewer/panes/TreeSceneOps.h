#pragma once

// Scene look-ups by placement path that the model tree needs: which instance a path names, the
// kit at a hexadecimal placement path, and an instance's world matrix.

#include <Inventor/SbMatrix.h>

#include <string>

class SoKAF_MainDoc;
class SoNode;
class SoPath;

namespace treeops {

// True when both paths run through the same chain of instance kits.
bool IsSameIns(const SoPath* a, const SoPath* b);
// The tail kit of the hex placement path ("" or "0" the top prototype); null when none.
SoNode* GetNodeByPlcPath(SoKAF_MainDoc* doc, const std::string& plcPath);
// The world matrix (row vectors) of the instance at the hex path, user displacement included.
bool GetInsMatrixByPlcPath(SoKAF_MainDoc* doc, const std::string& plcPath, SbMatrix& matrix);
// Gives the instance at the hex path that local placement.
bool SetInsMatrixByPlcPath(SoKAF_MainDoc* doc, const std::string& plcPath, const SbMatrix& matrix);

}  // namespace treeops
