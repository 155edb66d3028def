#pragma once
// Private to engine/net: the platform's own answer to Reachability::IsReachable(). Each
// platform links one: the kernel's interfaces and routes (reachability_linux.cpp), or the
// browser's word (reachability_web.cpp).

namespace sr {

bool SystemReachable();

}  // namespace sr
