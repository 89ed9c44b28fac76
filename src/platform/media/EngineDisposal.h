#pragma once

#include <functional>

namespace kv::media {

// Runs the closing work of an engine (its library's destroy calls, which can block while the
// engine's threads wind down) on a worker thread, in the order given, so that the user
// interface never waits on it. At the program's end the work already handed over gets two
// seconds at most to finish.
void DisposeOnWorker(std::function<void()> work);

// Runs the making of an engine (its library's first open and start) off the user-interface
// thread, in the order given, on one thread that lives as long as the program.
void StartOnWorker(std::function<void()> work);

// Waits until every making and closing work handed over so far is done; false when `limitMs`
// passed first.
bool WaitForEngineDisposals(int limitMs);

// Engines whose library handle is alive (made and not yet destroyed), across all controls.
int LiveEngines();
// Engines made since the program started.
int EnginesMade();
// Kept by each engine: one when its library handle is made, one when it is destroyed.
void CountEngineMade();
void CountEngineDestroyed();

} // namespace kv::media
