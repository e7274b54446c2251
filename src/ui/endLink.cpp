#include "ui/endLink.h"

// The click is taken, so it goes to nothing under the widget, and dropped.
void endLink::OnPointerClick() {}
