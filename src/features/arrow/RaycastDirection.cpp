#include "features/arrow/RaycastDirection.h"

// An enumeration only: the path search turns its values into axes.
