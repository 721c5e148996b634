// Registration of the predefined control classes (each in its own file).
#pragma once

namespace win16::user {

void RegisterStaticClass();
void RegisterButtonClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();

// All of them; the dialog manager calls it once, through EnsureDialogClasses.
void RegisterControlClasses();

}  // namespace win16::user
