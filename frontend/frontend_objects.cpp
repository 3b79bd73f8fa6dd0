#include "frontend/frontend_objects.h"

#include "frontend/map_part.h"
#include "frontend/map_sign.h"
#include "frontend/url_button.h"

void RegisterFrontendObjects() {
    RegisterUrlButton();
    RegisterMapSign();
    RegisterMapPart();
}
