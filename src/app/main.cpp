// Entry of the desktop program.
#include "app/app.h"

wxIMPLEMENT_APP(TarnwickApp);
