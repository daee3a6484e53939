#pragma once

#include <gtest/gtest.h>

#include <iostream>

/** Skips only the calling test when a test file system (anything with isMounted() and whyNot()) could
    not be mounted, and says what and why in the output, which GoogleTest alone keeps quiet about. */
#define SKIP_UNLESS_MOUNTED(fs, what)                                       \
 if (! (fs).isMounted())                                                    \
 {                                                                          \
  std::cout << "[ SKIPPED  ] " << (what) << " (" << (fs).whyNot() << ")\n"; \
  GTEST_SKIP() << (what) << ": " << (fs).whyNot();                          \
 }
