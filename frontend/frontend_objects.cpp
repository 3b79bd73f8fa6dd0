#include "frontend/frontend_objects.h"

#include "frontend/url_button.h"

void RegisterFrontendObjects() {
    RegisterUrlButton();
}
