/*
 * Builds a button's value, dropping the number for operators: (7, Plus) holds 0.
 */
#include "features/math/MathObject.h"

MathObject::MathObject(int numberIn, MathObjectType signIn)
    : signType(signIn), number(signIn == MathObjectType::None ? numberIn : 0) {}
