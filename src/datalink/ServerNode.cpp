#include "src/datalink/ServerNode.h"

namespace {

bool Unusable(const ServerNode& node) {
    return node.nDelay == -1 || node.fLoad == 100.0f;
}

long long Score(const ServerNode& node) {
    return static_cast<long long>((static_cast<double>(node.fLoad) + 9.0 * node.nDelay) / 10.0);
}

}  // namespace

int LessNode(ServerNode& a, ServerNode& b) {
    if (Unusable(a)) return 0;
    if (Unusable(b)) return 1;
    return Score(a) < Score(b) ? 1 : 0;
}
