// Counts every allocation made through the global operator new, in all its forms, so that a test
// can check that a call allocates nothing. The program that includes this header must compile
// AllocationCounter.cpp, which replaces the global operators.
#pragma once

namespace stompvault
{
// The number of allocations since the program started.
long allocationCount();
} // namespace stompvault
