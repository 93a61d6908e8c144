// Keeps a subsystem library valid while it has no source file of its own.
