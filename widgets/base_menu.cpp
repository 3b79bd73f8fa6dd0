/*
 * Defines the panel's destructor out of line, with the defaulted body.
 */
#include "widgets/base_menu.h"

CBaseMenu::~CBaseMenu() = default;
