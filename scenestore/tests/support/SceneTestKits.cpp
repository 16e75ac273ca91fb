// The class records of the test kits, defined once for every test of the library.
#include "SceneTestKits.h"

#include "support/CountingCube.h"
#include "support/TestPmiKit.h"

KAF_TEST_KIT_SOURCES;
KAF_TEST_COUNTING_CUBE_SOURCE;
KAF_TEST_PMI_KIT_SOURCE;
