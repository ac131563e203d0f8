// What a stack walk and module lookups need in order to be made from a processor-fault
// handler, where only calls that are safe in a signal handler may be made, and where the
// stack being walked may be the very thing that is broken.
#pragma once

namespace zolvex::platform::posix {

// Outside any handler: makes the unwinder's first walk (which may load and allocate)
// and copies the list of loaded modules (walking the list takes the loader's lock).
void prepareWalksInFaultHandler();

// While one lives on a thread, that thread is reporting a processor fault: module lookups
// on it read the copy only, and a stack walk on it that faults can be left
// (leaveFaultedWalk) and ends there, broken off, instead of ending the report.
class FaultHandlerWalks {
  public:
    FaultHandlerWalks();
    ~FaultHandlerWalks();
    FaultHandlerWalks(const FaultHandlerWalks&) = delete;
    FaultHandlerWalks& operator=(const FaultHandlerWalks&) = delete;
};

// For the fault handler, on a fault raised while this thread reports one: when the fault
// came from inside this thread's stack walk, goes back into that walk, which returns the
// frames it found before the fault as a walk that broke off. Otherwise returns. Safe in
// a signal handler.
void leaveFaultedWalk();

}  // namespace zolvex::platform::posix
