#include "CAccumulativeMeasure.h"

// Registered as a command of the framework's base class.
KOLTA_IMPLEMENT_DYNCREATE(CAccumulativeMeasure, CBaseCmdObj)
