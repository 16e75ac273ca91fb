#include "CmdScene.h"

namespace cmd_test {

SO_NODE_SOURCE(WireSetStandIn)
SO_NODE_SOURCE(ClipLineStandIn)
SO_NODE_SOURCE(ComponentStandIn)

}  // namespace cmd_test
