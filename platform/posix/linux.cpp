// The loaded modules on Linux: the program headers of each, which the C library lists
// (dl_iterate_phdr) for a statically linked program as well as a dynamically linked one.
#include <link.h>

#include "platform/posix/beyond_posix.h"

namespace zolvex::platform::posix {
namespace {

LoadedModule describe(const dl_phdr_info& module) {
    LoadedModule described;
    described.path = module.dlpi_name != nullptr ? module.dlpi_name : "";
    described.loadBias = module.dlpi_addr;
    described.first = UINTPTR_MAX;
    for (int i = 0; i < module.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = module.dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const std::uintptr_t start = module.dlpi_addr + segment.p_vaddr;
        if (start < described.first) described.first = start;
        if (start + segment.p_memsz > described.end) described.end = start + segment.p_memsz;
    }
    if (described.first > described.end) described.first = described.end;
    return described;
}

bool holds(const dl_phdr_info& module, std::uintptr_t address) {
    for (int i = 0; i < module.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = module.dlpi_phdr[i];
        const std::uintptr_t start = module.dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD && address - start < segment.p_memsz) return true;
    }
    return false;
}

struct Search {
    std::uintptr_t address;
    LoadedModule& found;
};

// Stops the list at the module one of whose loaded segments holds the address.
int stopAtContainingModule(dl_phdr_info* module, std::size_t, void* argument) {
    auto& search = *static_cast<Search*>(argument);
    if (!holds(*module, search.address)) return 0;
    search.found = describe(*module);
    return 1;
}

struct Visit {
    bool (*visit)(const LoadedModule& module, void* context);
    void* context;
};

int visitModule(dl_phdr_info* module, std::size_t, void* argument) {
    const auto& visit = *static_cast<const Visit*>(argument);
    return visit.visit(describe(*module), visit.context) ? 0 : 1;
}

}  // namespace

bool findLoadedModule(std::uintptr_t address, LoadedModule& module) {
    Search search{address, module};
    return dl_iterate_phdr(stopAtContainingModule, &search) != 0;
}

void visitLoadedModules(bool (*visit)(const LoadedModule& module, void* context), void* context) {
    Visit visitor{visit, context};
    dl_iterate_phdr(visitModule, &visitor);
}

}  // namespace zolvex::platform::posix
