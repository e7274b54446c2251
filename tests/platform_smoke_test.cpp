/*
 * Passes when a fresh engine runs one 1/60-second frame without crashing or throwing.
 */
#include <gtest/gtest.h>
#include "platform/Engine.h"
TEST(Smoke, EngineStarts) { engine::Engine e; e.Frame(1.0f / 60); SUCCEED(); }
