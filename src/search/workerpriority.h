#pragma once

/// Lowers the scheduling priority of the calling thread, so that the window's thread gets the
/// processor first whenever both want it; the search's threads take what is left.
void LowerWorkerPriority();
