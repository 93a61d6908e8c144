#pragma once

/// Marks the calling thread as batch work: it keeps its fair share of the processor, but a
/// thread that wakes to handle events, such as the window's, is favoured over it.
void LowerWorkerPriority();
