// The entry shared by the benchmarks that run the main window offscreen with the engine bound as the
// program binds it. Each such benchmark defines BenchWake: it sees every post to the GUI thread (from any
// thread) and must end by waking the GUI thread.
#pragma once

void BenchWake(void* Context);
