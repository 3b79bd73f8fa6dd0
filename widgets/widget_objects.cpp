#include "widgets/widget_objects.h"

void RegisterWidgetObjects() {}
