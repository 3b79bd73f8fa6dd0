// What a bonus ball does when its fuse has run down. The bonus balls' effects are not built
// yet: until then a ball whose fuse ran out does nothing, as a kind without a bonus does.
#include "game/ball.h"

void CBall::ActivateBonus() {}
