// The interface module's one header: widgets (UiWidgets.h) and the overlay service (UiSystem.h).
#pragma once

#include "platform/ui/UiSystem.h"
#include "platform/ui/UiWidgets.h"
