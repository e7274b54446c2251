#include "ui/fullclick.h"

// The click is taken, so it goes to nothing under the widget, and dropped.
void fullclick::OnPointerClick() {}
