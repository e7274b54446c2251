// The interface module's one header: widgets (UiWidgets.h) and the overlay service (UiSystem.h).
#pragma once

#include "platform/widgets/UiSystem.h"
#include "platform/widgets/UiWidgets.h"
