/*
 * Holds at most one pending reopen request; a new request replaces the old, and taking it clears
 * it.
 */
#include "shelf/reopen_request.h"

namespace {
std::optional<TReopenRequest>& Pending() {
  static std::optional<TReopenRequest> pending;
  return pending;
}
}  // namespace

void RequestReopen(TReopenRequest request) { Pending() = std::move(request); }

std::optional<TReopenRequest> TakeReopenRequest() {
  auto request = std::move(Pending());
  Pending().reset();
  return request;
}
