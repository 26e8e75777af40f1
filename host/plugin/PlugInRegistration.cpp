// The plug-in side of registration, linked into every plug-in (and the host)
// as its own private copy.
#include "PlugInRegistration.h"

namespace plugin_registration {

std::vector<ImplementationNode>& Nodes() {
    static std::vector<ImplementationNode> nodes;
    return nodes;
}

bool AddNode(const ImplementationNode& node) {
    Nodes().push_back(node);
    return true;
}

}  // namespace plugin_registration
