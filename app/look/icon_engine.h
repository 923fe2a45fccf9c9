#pragma once

#include <limits>

#include <QIcon>

namespace brevanta {

// The program's icon, drawn by an icon engine from the pictures stored in the
// resources, one per size. It lists the sizes up to `largestListed` and draws
// every size.
QIcon ProgramIcon(int largestListed = std::numeric_limits<int>::max());

}  // namespace brevanta
