#include "game/down_menu.h"

#include "engine/font.h"
#include "particles/particle_system.h"
#include "widgets/item_menu.h"

const char* const kDownMenuPicture = "Graphics\\Down_Menu_InGame.jpg";

CDownMenu::CDownMenu(CScene* s) : CDrawedObject(s) {}
CDownMenu::~CDownMenu() = default;
int CDownMenu::Setup(const std::string&) {
    return 1;
}
ObjectMessage* CDownMenu::Update(FrameInput* in) {
    return CDrawedObject::Update(in);
}
void CDownMenu::UpdateTexts() {}
void CDownMenu::UpdateBonus(BarBonus, FrameInput*) {}
void CDownMenu::Activate(BarBonus) {}
void CDownMenu::UpdateCoin() {}
