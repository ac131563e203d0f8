// What a stack walk and module lookups need in order to be made from a processor-fault
// handler, where only calls that are safe in a signal handler may be made.
#pragma once

namespace zolvex::platform::posix {

// Outside any handler: makes the unwinder's first walk (which may load and allocate)
// and copies the list of loaded modules (walking the list takes the loader's lock).
void prepareWalksInFaultHandler();

// While one lives on a thread, module lookups on that thread read the copy only.
class FaultHandlerLookups {
  public:
    FaultHandlerLookups();
    ~FaultHandlerLookups();
    FaultHandlerLookups(const FaultHandlerLookups&) = delete;
    FaultHandlerLookups& operator=(const FaultHandlerLookups&) = delete;
};

}  // namespace zolvex::platform::posix
