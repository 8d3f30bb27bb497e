// What the repair button does: ask for a plot, repair it with the window's two settings and
// tell the user when the repaired copy could not be written.
#pragma once

#include <string>

#include "repair/repair_plot.hpp"

namespace kurvolin {

void RepairPlotFile();

// The repair that RepairPlotFile hands the chosen name and the settings to. Tests put one
// in that records its arguments; null restores RepairPlotAt. Returns the one before.
using RepairAction = RepairOutcome (*)(const std::string& InputName,
                                       const RepairSettings& settings);
RepairAction SetRepairAction(RepairAction action);

}  // namespace kurvolin
