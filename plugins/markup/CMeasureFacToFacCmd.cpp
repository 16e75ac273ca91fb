#include "CMeasureFacToFacCmd.h"

KOLTA_IMPLEMENT_DYNCREATE(CMeasureFacToFacCmd, CBaseCmdObj)
