// A tool the rules do not know yet.
#include <string>
