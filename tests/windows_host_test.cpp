// The Windows host's names and files.
#include <gtest/gtest.h>

TEST(WindowsHost, Placeholder) {}
