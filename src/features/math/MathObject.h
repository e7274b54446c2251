// The value a math button stands for: a number, or an operator.
#pragma once

#include <cstdint>

class MathObject {
 public:
  enum class MathObjectType : std::int32_t {
    Plus = 0,    // the following numbers are added
    Minus = 1,   // the following numbers are subtracted
    Equals = 2,  // separates the left side from the result
    Number = 3,  // taken like an operator; adds nothing
    None = 4,    // a number button
  };

  MathObject() = default;
  // The number is kept only for a number button (sign None); every other kind holds 0.
  MathObject(int numberIn, MathObjectType signIn);

  MathObjectType GetSign() const { return signType; }
  int GetNumber() const { return number; }

  MathObjectType signType = MathObjectType::None;
  int number = 0;
};
