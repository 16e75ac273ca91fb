#include "Mox_Object.h"

Mox_Entity::~Mox_Entity() = default;
