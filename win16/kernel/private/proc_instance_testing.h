// Test hooks of the procedure instances: an injected failure and the count of live ones.
#pragma once

#include <cstddef>

namespace win16::testing {

// The nth MakeProcInstance from now returns null: 1 is the next one; 0 turns it off.
void FailProcInstance(unsigned nth);

// Instances made and not yet freed.
size_t LiveProcInstances();

}  // namespace win16::testing
