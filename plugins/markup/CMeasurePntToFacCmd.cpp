#include "CMeasurePntToFacCmd.h"

KOLTA_IMPLEMENT_DYNCREATE(CMeasurePntToFacCmd, CBaseCmdObj)
