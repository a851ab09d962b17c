// A replaced global operator new that counts heap allocations while
// `AllocationCounting()` is on: the check that the game allocates nothing
// after start-up. Link counting_new.cpp into the program that checks.
#pragma once

bool& AllocationCounting();
unsigned long long AllocationCount();
// Makes one counted allocation and says whether it was seen: a check that the
// replacement is in effect, so that a count of 0 means something. Leaves the
// count where it was.
bool AllocationCounterWorks();
