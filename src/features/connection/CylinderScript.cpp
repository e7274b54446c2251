#include "features/connection/CylinderScript.h"

// The class is all in its header: its two operations leave the body where it is.
