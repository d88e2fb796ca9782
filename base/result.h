// Errors as values for the Qt-free core: a routine returns either its value or a TError with a
// code and a reason the caller can show. No exception leaves a core routine.
#pragma once

#include <optional>
#include <string>
#include <utility>

struct TError {
  int Code = 0;
  std::string Message;
};

template <class T>
class TResult {
 public:
  TResult(T value) : FValue(std::move(value)) {}
  TResult(TError error) : FError(std::move(error)) {}

  bool Ok() const { return FValue.has_value(); }
  explicit operator bool() const { return Ok(); }
  T& Value() & { return *FValue; }
  const T& Value() const& { return *FValue; }
  T&& Value() && { return std::move(*FValue); }
  const TError& Error() const { return FError; }

 private:
  std::optional<T> FValue;
  TError FError;
};

// The result of a routine that has no value to give back.
struct TDone {};
using TStatus = TResult<TDone>;
inline TStatus Success() { return TDone{}; }
