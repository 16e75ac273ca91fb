#include "CMeasureLinToFaceCmd.h"

KOLTA_IMPLEMENT_DYNCREATE(CMeasureLinToFaceCmd, CBaseCmdObj)
