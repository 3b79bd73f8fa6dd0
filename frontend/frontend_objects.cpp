#include "frontend/frontend_objects.h"

void RegisterFrontendObjects() {}
