#include "app/status_text.h"

platform::CriticalSection StatusTextLock;
