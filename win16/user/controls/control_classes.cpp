// Registers every predefined control class in one go.
#include "win16/user/controls/control_classes.h"

namespace win16::user {

void RegisterControlClasses() {
  RegisterStaticClass();
  RegisterButtonClass();
  RegisterListBoxClass();
  RegisterComboBoxClass();
}

}  // namespace win16::user
