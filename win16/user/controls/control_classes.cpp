// Registers every predefined control class in one go.
#include "win16/user/controls/control_classes.h"

#include "win16/user/controls/edit.h"

namespace win16::user {

void RegisterControlClasses() {
  RegisterStaticClass();
  RegisterButtonClass();
  RegisterListBoxClass();
  RegisterComboBoxClass();
  RegisterEditClass();
}

}  // namespace win16::user
