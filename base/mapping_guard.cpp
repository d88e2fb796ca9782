#include "base/mapping_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

namespace {

// A watched mapping. The handler reads the slots without a lock: each field is atomic, and a
// mapping is watched for the whole time its bytes are read.
struct TSlot {
  std::atomic<std::uintptr_t> Begin{0};
  std::atomic<std::size_t> Size{0};
  std::atomic<bool> Damaged{false};
  std::atomic<bool> Taken{false};
};

constexpr int kSlotCount = 64;
TSlot gSlots[kSlotCount];
struct sigaction gPrevious {};
std::uintptr_t gPageSize = 4096;

void OnBusError(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (TSlot& slot : gSlots) {
    const std::uintptr_t begin = slot.Begin.load();
    if (begin == 0 || address - begin >= slot.Size.load()) continue;
    // A zero page over the one that failed: the read that faulted is repeated and finds zeros.
    void* page = reinterpret_cast<void*>(address & ~(gPageSize - 1));
    if (mmap(page, gPageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
        MAP_FAILED) {
      break;
    }
    slot.Damaged.store(true);
    return;
  }
  // Not a watched page (or no zero page to be had): what would have happened without the guard.
  if ((gPrevious.sa_flags & SA_SIGINFO) != 0 && gPrevious.sa_sigaction != nullptr) {
    gPrevious.sa_sigaction(signal, info, context);
  } else if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
    gPrevious.sa_handler(signal);
  } else {
    // The fault repeats on return and takes the default action.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(SIGBUS, &fallback, nullptr);
  }
}

void InstallHandler() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize > 0) gPageSize = static_cast<std::uintptr_t>(pageSize);
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &gPrevious);
  });
}

}  // namespace

TMappingGuard::TMappingGuard(const void* begin, std::size_t size) {
  if (begin == nullptr || size == 0) return;
  InstallHandler();
  for (int i = 0; i < kSlotCount; ++i) {
    bool free = false;
    if (!gSlots[i].Taken.compare_exchange_strong(free, true)) continue;
    gSlots[i].Damaged.store(false);
    gSlots[i].Size.store(size);
    gSlots[i].Begin.store(reinterpret_cast<std::uintptr_t>(begin));
    FSlot = i;
    return;
  }
}

TMappingGuard::TMappingGuard(TMappingGuard&& other) noexcept
    : FSlot(std::exchange(other.FSlot, -1)) {}

TMappingGuard& TMappingGuard::operator=(TMappingGuard&& other) noexcept {
  if (this != &other) {
    Release();
    FSlot = std::exchange(other.FSlot, -1);
  }
  return *this;
}

TMappingGuard::~TMappingGuard() { Release(); }

bool TMappingGuard::Damaged() const { return FSlot >= 0 && gSlots[FSlot].Damaged.load(); }

void TMappingGuard::Release() {
  if (FSlot < 0) return;
  gSlots[FSlot].Begin.store(0);
  gSlots[FSlot].Size.store(0);
  gSlots[FSlot].Taken.store(false);
  FSlot = -1;
}
