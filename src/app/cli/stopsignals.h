#pragma once

/// Makes SIGINT, SIGTERM and SIGHUP ask a long-running command to stop instead of ending it.
void CatchStopSignals();

/// The stop signal caught, or 0.
int StopSignal();
