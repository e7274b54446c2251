// Application is small enough to live in its header; this file keeps the one-source-per-class layout.
#include "platform/services/Application.h"
